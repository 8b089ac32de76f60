#!/usr/bin/env bash
# Creates an office database file from SQL scripts with the embedded engine.
# Usage: mkdb.sh <database.fdb> <script.sql>...   (an existing file is replaced)
set -euo pipefail
out=${1:?usage: mkdb.sh <database.fdb> <script.sql>...}
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${FIREBIRD:-}" ]; then
  export FIREBIRD="${TMPDIR:-/tmp}/kelmo-fbroot-$(id -u)"
  "$here/fbroot.sh" "$FIREBIRD"
fi
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
tmp="$out.building"
rm -f "$tmp"
trap 'rm -f "$tmp"' EXIT
printf "SET SQL DIALECT 3;\nCREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" "$tmp" \
  | isql-fb -q -bail
for script in "$@"; do
  isql-fb -q -bail -ch UTF8 -user SYSDBA "$tmp" -i "$script" || { echo "mkdb: $script failed" >&2; exit 1; }
done
mv -f "$tmp" "$out"
trap - EXIT
