#!/usr/bin/env bash
# The maker's web database for the demo and the tests: a private MariaDB in <folder>, reached only
# through the unix socket <folder>/mysqld.sock (no TCP), running as the current user, with the
# schema and demo rows of db/web loaded when the folder is first made. kelmo-webquery logs in as
# kelmo_webquery (password in <folder>/webquery.pass), which may only read and change rows of
# kelmo_web; the server reads and writes no files outside its folder.
# Usage: webdb.sh start|stop|run|init <folder>
#   start  initialise if needed, start in the background, return once it answers
#   stop   stop the server started by "start"
#   run    initialise if needed, then become the server (foreground, log on stderr)
#   init   only initialise
set -euo pipefail
cmd=${1:?usage: webdb.sh start|stop|run|init <folder>}
dir=${2:?usage: webdb.sh start|stop|run|init <folder>}
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../db/web"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
user=$(id -un)
mysqld=$(command -v mariadbd || command -v mysqld || echo /usr/sbin/mariadbd)
[ -x "$mysqld" ] || { echo "webdb: MariaDB server not installed (mariadb-server)" >&2; exit 1; }

# Small files and buffers: this database holds a few demo rows.
common=(--no-defaults --datadir="$dir/data" --user="$user"
        --innodb-log-file-size=4M --innodb-buffer-pool-size=16M
        --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci)
server=("${common[@]}" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid"
        --skip-networking --skip-name-resolve --tmpdir="$dir/tmp" --secure-file-priv="$dir/nofiles")

# The service's account: rows of kelmo_web only, no files, no schema changes, no administration.
account_sql() {
  echo "FLUSH PRIVILEGES;" # loads the grant tables, which bootstrap runs without
  printf "CREATE USER IF NOT EXISTS 'kelmo_webquery'@'localhost' IDENTIFIED BY '%s';\n" "$(cat "$dir/webquery.pass")"
  echo "GRANT SELECT, INSERT, UPDATE, DELETE ON kelmo_web.* TO 'kelmo_webquery'@'localhost';"
}

new_password() {
  (umask 077; od -An -tx1 -N24 /dev/urandom | tr -d ' \n' >"$dir/webquery.pass")
}

running() {
  [ -f "$dir/mysqld.pid" ] && kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null
}

init() {
  mkdir -p "$dir/tmp" "$dir/nofiles"
  chmod 500 "$dir/nofiles"
  if [ -d "$dir/data/kelmo_web" ]; then
    # A folder made before the service had its own account gets it now.
    if [ ! -s "$dir/webquery.pass" ] && ! running; then
      new_password
      account_sql | "$mysqld" "${common[@]}" --bootstrap --log-warnings=0 >>"$dir/install.log" 2>&1 \
        || { echo "webdb: creating the service account failed" >&2; exit 1; }
    fi
    return 0
  fi
  rm -rf "$dir/data.new" "$dir/data"
  new_password
  mariadb-install-db --no-defaults --datadir="$dir/data.new" --user="$user" \
    --auth-root-authentication-method=socket --skip-test-db \
    --innodb-log-file-size=4M --innodb-buffer-pool-size=16M >"$dir/install.log" 2>&1 \
    || { cat "$dir/install.log" >&2; echo "webdb: mariadb-install-db failed" >&2; exit 1; }
  local c=("${common[@]}")
  c[1]="--datadir=$dir/data.new"
  { cat "$web/schema.sql" "$web/demo.sql"; account_sql; } | "$mysqld" "${c[@]}" --bootstrap --log-warnings=0 >>"$dir/install.log" 2>&1 \
    || { grep -E 'ERROR' "$dir/install.log" >&2; echo "webdb: loading db/web failed" >&2; exit 1; }
  mv "$dir/data.new" "$dir/data"
}

case "$cmd" in
  init) init ;;
  run)
    init
    exec "$mysqld" "${server[@]}" 2>&1
    ;;
  start)
    init
    if ! running; then
      nohup "$mysqld" "${server[@]}" --log-error="$dir/mysqld.err" >/dev/null 2>&1 &
      for _ in $(seq 1 600); do
        mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -u "$user" ping >/dev/null 2>&1 && break
        kill -0 $! 2>/dev/null || { tail -20 "$dir/mysqld.err" >&2; echo "webdb: server did not start" >&2; exit 1; }
        sleep 0.1
      done
      mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -u "$user" ping >/dev/null 2>&1 \
        || { echo "webdb: server does not answer on $dir/mysqld.sock" >&2; exit 1; }
    fi
    echo "$dir/mysqld.sock"
    ;;
  stop)
    if running; then
      pid=$(cat "$dir/mysqld.pid")
      kill -TERM "$pid"
      for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    fi
    rm -f "$dir/mysqld.pid"
    ;;
  *) echo "usage: webdb.sh start|stop|run|init <folder>" >&2; exit 2 ;;
esac
