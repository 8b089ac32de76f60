#!/usr/bin/env bash
# Installs what is needed, builds, and runs the shell on its embedded default: a copy of the
# demo office database, the reference servers on loopback. Without a display it runs under
# Xvfb and saves a screenshot once the main window is up.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so another clone of the tree reuses the cache.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
cmake --preset default
cmake --build --preset default -j "$(nproc)"

dist="$root/build/default/dist/modulos"
if [ ! -x "$dist/kelmo" ]; then
  echo "run-demo.sh: the shell was not built: $dist/kelmo is missing; nothing to run" >&2
  exit 1
fi
state="$root/build/demo"
mkdir -p "$state"
# A fresh copy whenever the build made another demo database (the schema may have changed); the
# copy's own time moves as the shell writes to it, so the template's time is kept beside it.
template="$root/build/default/db/demo.fdb"
if [ ! -f "$state/kelmo.fdb" ] || [ "$(cat "$state/kelmo.fdb.template" 2>/dev/null)" != "$(stat -c %Y "$template")" ]; then
  cp "$template" "$state/kelmo.fdb"
  stat -c %Y "$template" > "$state/kelmo.fdb.template"
fi
export FIREBIRD="$dist/firebird"

# The key the shell and both servers share; kept with the demo's state, readable only by its owner.
if [ -z "${KELMO_SERVER_KEY:-}" ]; then
  [ -s "$state/server.key" ] || (umask 077; od -An -tx1 -N24 /dev/urandom | tr -d ' \n' >"$state/server.key")
  KELMO_SERVER_KEY=$(cat "$state/server.key")
fi
export KELMO_SERVER_KEY

pids=()
webdb=""
cleanup() {
  # The build's program folder goes back to having no configuration: tests point shells at it.
  rm -f "$dist/ServerConfiguration.con"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "$webdb" ] || bash "$root/scripts/webdb.sh" stop "$webdb" || true
}
trap cleanup EXIT

appserver=127.0.0.1:8211
webquery=127.0.0.1:8212
if [ -x "$dist/kelmo-appserver" ]; then
  "$dist/kelmo-appserver" --port 8211 --database "$state/kelmo.fdb" --wallpapers "$dist/wallpapers" \
    --program-folder "$dist" >"$state/appserver.log" 2>&1 & pids+=($!)
  echo "kelmo-appserver on $appserver (log: $state/appserver.log)"
fi
if [ -x "$dist/kelmo-webquery" ] && [ -x "$root/scripts/webdb.sh" ]; then
  webdb="$state/webdb"
  bash "$root/scripts/webdb.sh" start "$webdb" >/dev/null
  "$dist/kelmo-webquery" --port 8212 --socket "$state/webdb/mysqld.sock" \
    --user kelmo_webquery --password-file "$state/webdb/webquery.pass" \
    >"$state/webquery.log" 2>&1 & pids+=($!)
  echo "kelmo-webquery on $webquery (log: $state/webquery.log)"
fi

cat > "$dist/ServerConfiguration.con" <<CON
HOST=
DATABASE=$state/kelmo.fdb
APPSERVER=$appserver
WEBQUERY=$webquery
CON

# The shell asks the application server at once: wait until it listens.
if [ ${#pids[@]} -gt 0 ]; then
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/8211) 2>/dev/null && break
    sleep 0.1
  done
fi

if [ -z "${DISPLAY:-}" ]; then
  # Nobody to type: log in as the demo administrator, open one screen, save the working main
  # window and end. Every box takes its first button and is listed in the dialog log.
  shot="$state/screenshot.png"
  rm -f "$shot"
  echo "No display: running under Xvfb as ADMIN; the screenshot will be saved to $shot"
  export KELMO_SCREENSHOT="$shot" KELMO_EXIT_AFTER_SCREENSHOT=1 \
         KELMO_LOGIN="ADMIN:Horizonte@2026" KELMO_CLICK_AFTER_LOGIN="srPlanoContas_TPLANO__CAD" \
         KELMO_DIALOG_SCRIPT="" KELMO_DIALOG_LOG="$state/dialogs.log" KELMO_HOST_QUIET=1
  rm -f "$state/dialogs.log"
  rc=0
  timeout 300 xvfb-run -a -s "-screen 0 1600x900x24" "$dist/kelmo" "$@" >"$state/kelmo.log" 2>&1 || rc=$?
  if [ -s "$state/dialogs.log" ]; then
    echo "Boxes the session showed (answered with their first button):"
    sed 's/^/  /' "$state/dialogs.log"
  fi
  if [ "$rc" -ne 0 ] || [ ! -s "$shot" ]; then
    echo "The shell did not reach the working main window (exit code $rc); its output:" >&2
    tail -n 40 "$state/kelmo.log" >&2
    exit 1
  fi
  echo "Screenshot of the working main window: $shot"
else
  "$dist/kelmo" "$@"
fi
