#!/usr/bin/env bash
# scripts/run-demo.sh fails with its reason when the build left no shell to run, and runs the
# shell when there is one.
. "$(dirname "$0")/common.sh"
cp "$src/scripts/run-demo.sh" "$work/scripts/"
stand_in "$work/scripts/setup.sh" 'exit 0'
stand_in "$work/bin/isql-fb" 'cat >/dev/null; echo "TUSUARIO TPLANO"'
mkdir -p "$work/build/default/dist/modulos" "$work/build/default/db"
echo modelo > "$work/build/default/db/demo.fdb"
export DISPLAY=:99 KELMO_SERVER_KEY=0123456789abcdef
run() { bash "$work/scripts/run-demo.sh"; }

expect "no shell built: exit 1 with the reason" 1 "dist/modulos/kelmo is missing" run
stand_in "$work/build/default/dist/modulos/kelmo" "touch '$work/rodou'"
expect "a built shell is run" 0 "" run
if [ ! -f "$work/rodou" ]; then
    echo "FAIL a built shell is run: it was not started"
    falhas=$((falhas + 1))
fi
exit $((falhas > 0))
