#!/usr/bin/env bash
# A private Firebird server for the tests: its own root, security database and lock folder in
# <folder>, listening on 127.0.0.1:<port> only, SYSDBA's password the first line of
# <folder>/sysdba.pass (made when missing). Becomes the server (foreground).
# Usage: fbserver.sh <folder> <port>
set -euo pipefail
dir=${1:?usage: fbserver.sh <folder> <port>}
port=${2:?usage: fbserver.sh <folder> <port>}
src=/usr/lib/x86_64-linux-gnu/firebird/3.0
server=/usr/sbin/firebird
[ -x "$server" ] || { echo "fbserver: Firebird server not installed (firebird3.0-server)" >&2; exit 1; }
mkdir -p "$dir/root" "$dir/lock"
dir=$(cd "$dir" && pwd)
root="$dir/root"
for f in "$src"/*; do
  name=$(basename "$f")
  case "$name" in firebird.conf|security3.fdb) continue ;; esac
  ln -sfn "$f" "$root/$name"
done
[ -f "$root/security3.fdb" ] || cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"
{
  grep -v -E '^\s*(ServerMode|RemoteServicePort|RemoteBindAddress|SecurityDatabase|IpcName)\s*=' \
    /etc/firebird/3.0/firebird.conf || true
  echo "ServerMode = Super"
  echo "RemoteServicePort = $port"
  echo "RemoteBindAddress = 127.0.0.1"
  echo "SecurityDatabase = $root/security3.fdb"
  echo "IpcName = kelmo$port"
} > "$root/firebird.conf"
export FIREBIRD="$root" FIREBIRD_LOCK="$dir/lock"
if [ ! -s "$dir/sysdba.pass" ]; then
  (umask 077; od -An -tx1 -N12 /dev/urandom | tr -d ' \n' > "$dir/sysdba.pass")
  echo "create or alter user SYSDBA password '$(cat "$dir/sysdba.pass")' using plugin Srp; commit;" \
    | isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null
fi
exec "$server"
