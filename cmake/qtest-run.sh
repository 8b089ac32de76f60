#!/usr/bin/env bash
# Runs one Qt Test program for ctest: it passes only when the program exits with code 0 AND its
# totals line shows no failure. One that ends early with code 0 prints no totals line; one that
# prints a clean totals line and then exits with another code failed all the same. A program
# killed by a signal is killed again here by the same signal, so ctest still reports the crash.
set -u
out=$(mktemp "${TMPDIR:-/tmp}/qtest-run.XXXXXX") || exit 1
"$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
totals=0
grep -Eq 'Totals: [0-9]+ passed, 0 failed' "$out" && totals=1
rm -f "$out"
if [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
    echo "qtest-run: ${1##*/} ended by signal $((rc - 128))"
    trap - $((rc - 128)) 2>/dev/null
    kill -s $((rc - 128)) $$
    exit "$rc"
fi
if [ "$rc" -ne 0 ]; then
    echo "qtest-run: ${1##*/} exited with code $rc"
    exit "$rc"
fi
if [ "$totals" -ne 1 ]; then
    echo "qtest-run: ${1##*/} exited with code 0 without a totals line showing no failure"
    exit 1
fi
exit 0
