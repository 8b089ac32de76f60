#!/usr/bin/env bash
# Makes a Firebird root folder for the embedded engine in shared-file mode (SuperClassic),
# so the shell, the application server and the tests can open one database file at once.
# Usage: fbroot.sh <folder>
set -euo pipefail
dest=${1:?usage: fbroot.sh <folder>}
src=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$src/plugins" ] || { echo "fbroot: Firebird 3 engine not installed ($src)" >&2; exit 1; }
mkdir -p "$dest"
for f in "$src"/*; do
  name=$(basename "$f")
  [ "$name" = firebird.conf ] && continue
  ln -sfn "$f" "$dest/$name"
done
conf=/etc/firebird/3.0/firebird.conf
[ -f "$conf" ] || conf="$src/firebird.conf"
tmp="$dest/firebird.conf.tmp"
grep -v -E '^\s*ServerMode\s*=' "$conf" > "$tmp" || true
echo "ServerMode = SuperClassic" >> "$tmp"
mv -f "$tmp" "$dest/firebird.conf"
