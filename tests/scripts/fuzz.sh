#!/usr/bin/env bash
# scripts/fuzz.sh judges targets by what they ran, not only by the crash files they left: a
# target that never started fails the run and is named.
. "$(dirname "$0")/common.sh"
cp "$src/scripts/fuzz.sh" "$work/scripts/"
bin=$work/build/fuzz/fuzz
stand_in "$bin/fuzz_roda" 'echo "#2 INITED cov: 40 ft: 41 corp: 1/1b"
echo "Done 5000 runs in 1 second(s)"
echo "stat::number_of_executed_units: 5000"
echo "stat::average_exec_per_sec:     5000"'
stand_in "$bin/fuzz_semlib" 'echo "fuzz_semlib: error while loading shared libraries: libfalta.so" >&2; exit 127'
stand_in "$bin/fuzz_zero" 'echo "stat::number_of_executed_units: 0"'
run() { bash "$work/scripts/fuzz.sh" 1 "$@"; }

expect "a target that ran passes" 0 "" run roda
expect "a target that never started fails" 1 "fuzz_semlib" run semlib
expect "a target that ran no input fails" 1 "fuzz_zero" run zero
expect "one idle target fails the whole run" 1 "fuzz_semlib" run roda semlib
exit $((falhas > 0))
