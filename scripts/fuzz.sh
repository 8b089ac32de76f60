#!/usr/bin/env bash
# Builds the fuzz targets (clang, preset "fuzz") and runs each for N seconds, two at a time at the
# lowest priority, then prints executions, time, coverage and crashes per target.
#   scripts/fuzz.sh [seconds] [target...]     (60 s and every target by default)
# New inputs go to build/fuzz/corpus/<target>; the committed seeds in fuzz/corpus are only read.
# Crashes are left in build/fuzz/runs/<time>/; add each to fuzz/regressions/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs=${1:-60}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-2}

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
cmake --preset fuzz >/dev/null
nice -n 10 cmake --build --preset fuzz -j2

bin=$root/build/fuzz/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$bin"/fuzz_*; do
    if [ -f "$f" ] && [ -x "$f" ]; then targets+=("${f##*/fuzz_}"); fi
  done
fi

runs=$root/build/fuzz/runs/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$runs"

run_one() {
  local t=$1 work=$root/build/fuzz/corpus/$1
  mkdir -p "$work"
  # Exit status ignored here: the summary counts what was left behind.
  nice -n 19 "$bin/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$runs/$t-" "$work" "$root/fuzz/corpus/$t" >"$runs/$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "sem o alvo fuzz_$t" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

printf '%-16s %12s %8s %8s %8s %7s\n' alvo execuções segundos exec/s cov falhas
failed=0
idle=()
for t in "${targets[@]}"; do
  log=$runs/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  # "Done N runs in S second(s)" only when the run reached its end.
  secsrun=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | sed 's/cov: //')
  crashes=$(find "$runs" -maxdepth 1 -name "$t-*" | wc -l)
  if [ "$crashes" -gt 0 ]; then failed=1; fi
  # No crash file is no proof: a target that never started (a library missing, a bad flag) leaves none.
  if ! [[ $execs =~ ^[0-9]+$ ]] || [ "$execs" -eq 0 ]; then
    failed=1
    idle+=("$t")
  fi
  printf '%-16s %12s %8s %8s %8s %7s\n' "$t" "${execs:--}" "${secsrun:--}" "${rate:--}" "${cov:--}" "$crashes"
done
echo "registros: $runs"
for t in "${idle[@]}"; do
  echo "fuzz_$t não executou nenhuma entrada; o registro: $runs/$t.log" >&2
  tail -n 5 "$runs/$t.log" | sed 's/^/  /' >&2
done
exit $failed
