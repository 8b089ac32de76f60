#!/usr/bin/env bash
# Runs the benchmarks of the release build and prints one table: each figure with its reference
# from the same run, median and p95, and the goal; "-" wherever nothing was measured. From the
# repository root:
#   cmake --preset release && cmake --build --preset release -j2 && bash bench/run.sh [program ...]
# With names (e.g. "startup ocioso" or "bench_memoria") only those programs run; --list shows
# them with the time each takes. All of them take about 35 minutes on two quiet cores, most of
# it the ten idle minutes (bench_ocioso) and the ten shells (bench_memoria).
# Each bench program prints its figures as lines
#   BENCH <key> median=<v|-> p95=<v|-> ref=<v|-> goal=<text> unit=<u>
# Google Benchmark programs are run with repetitions and their JSON turned into such lines.
# Their own reports go to build/release/bench/run/<program>.log. No benchmark waits on a dialog:
# every box is answered with its first button and recorded (KELMO_DIALOG_SCRIPT / KELMO_DIALOG_LOG).
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=${KELMO_BENCH_BIN:-build/release/bench}
LOGS=$BIN/run
STARTUP_RUNS=${BENCH_STARTUP_RUNS:-15}
IDLE_SECONDS=${BENCH_IDLE_SECONDS:-600}
SWITCHES=${BENCH_SWITCHES:-40}
SHELLS=${BENCH_SHELLS:-10}
STALL_SECONDS=${BENCH_STALL_SECONDS:-600} # of the idle-and-typing run against a server across a relay
PLATFORM=${BENCH_PLATFORM:-xcb} # of the idle and memory runs: xcb under a private Xvfb, or offscreen
LIMIT=${BENCH_TIMEOUT:-1800} # seconds one program may take before it counts as hung

# Rough minutes each program takes on two quiet cores, for --list.
declare -A MINUTES=([bench_startup]=5 [bench_ocioso]=$(( (IDLE_SECONDS + 59) / 60 + 1 )) [bench_memoria]=6
    [bench_trocareal]=3 [bench_trocamodulo]=2 [bench_sqlmgr]=2 [bench_metodos]=1 [bench_janelas]=2
    [bench_pesquisa]=2 [bench_aparencia]=2 [bench_pesquisatela]=3
    [bench_rodadas]=$(( (STALL_SECONDS + 59) / 60 + 2 )))

all=()
for src in bench/bench_*.cpp; do all+=("$(basename "$src" .cpp)"); done
chosen=()
for arg in "$@"; do
    case $arg in
    --list)
        for name in "${all[@]}"; do printf '%-20s ~%s min\n' "$name" "${MINUTES[$name]:-?}"; done
        exit 0 ;;
    -h|--help)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 0 ;;
    esac
    found=0
    for name in "${all[@]}"; do
        if [[ $name == "$arg" || $name == "bench_$arg" ]]; then chosen+=("$name"); found=1; fi
    done
    if [ $found = 0 ]; then
        echo "bench/run.sh: no benchmark named $arg (--list shows them)" >&2
        exit 2
    fi
done
[ ${#chosen[@]} -gt 0 ] || chosen=("${all[@]}")

if [ ! -d "$BIN" ]; then
    echo "bench/run.sh: $BIN not found; build first: cmake --preset release && cmake --build --preset release -j2" >&2
    exit 2
fi
mkdir -p "$LOGS"
for name in "${chosen[@]}"; do rm -f "$LOGS/$name.log" "$LOGS/$name.json" "$LOGS/$name.lines"; done
export QT_QPA_PLATFORM=offscreen
# The embedded engine of the in-process benchmarks: the build's own root, unless one is given.
[ -n "${FIREBIRD:-}" ] || [ ! -d "$BIN/../dist/modulos/firebird" ] || export FIREBIRD="$(cd "$BIN/../dist/modulos/firebird" && pwd)"
export KELMO_DIALOG_SCRIPT=
export KELMO_DIALOG_LOG="$PWD/$LOGS/caixas.jsonl"
rm -f "$KELMO_DIALOG_LOG"

status=0
started=$SECONDS
for name in "${chosen[@]}"; do
    src=bench/$name.cpp
    exe=$BIN/$name
    log=$LOGS/$name.log
    if [ ! -x "$exe" ]; then
        echo "BENCH $name median=- p95=- ref=- goal=not-built unit=-" > "$LOGS/$name.lines"
        status=1
        continue
    fi
    args=()
    case $name in
    bench_startup) args=("$STARTUP_RUNS") ;;
    bench_ocioso) args=("$IDLE_SECONDS" "$PLATFORM") ;;
    bench_memoria) args=("$SHELLS" "$PLATFORM") ;;
    bench_rodadas) args=("$STALL_SECONDS") ;;
    bench_trocamodulo | bench_trocareal) args=("$SWITCHES") ;;
    esac
    gbench=0
    if grep -q 'benchmark/benchmark.h' "$src"; then
        gbench=1
        args+=(--benchmark_repetitions=9 "--benchmark_out=$LOGS/$name.json" --benchmark_out_format=json)
    fi
    echo "running $name ${args[*]} (about ${MINUTES[$name]:-?} min)" >&2
    one=$SECONDS
    timeout --kill-after=10 "$LIMIT" nice -n 10 "$exe" "${args[@]}" > "$log" 2>&1 < /dev/null
    rc=$?
    echo "  $name took $((SECONDS - one)) s" >&2
    grep '^BENCH ' "$log" > "$LOGS/$name.lines"
    if [ $gbench = 1 ] && [ -s "$LOGS/$name.json" ]; then
        python3 - "$LOGS/$name.json" >> "$LOGS/$name.lines" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
runs, medians = {}, {}
for b in data.get("benchmarks", []):
    name = b.get("run_name", b["name"])
    if b.get("run_type") == "aggregate":
        if b.get("aggregate_name") == "median":
            medians[name] = (b["real_time"], b.get("time_unit", "ns"))
    else:
        runs.setdefault(name, []).append((b["real_time"], b.get("time_unit", "ns")))
# The reference of a figure: the plain count beside the watchdog, the bare query beside the bound one,
# a call over a connection of its own beside one over a kept connection.
refs = {"BM_VigiaSemMudanca": "BM_SoAContagem", "BM_ComandoSQLParams": "BM_ComandoSQL",
        "BM_GetServerDateTime": "BM_GetServerDateTime_NewConnection"}
def median(name):
    if name in medians:
        return medians[name][0]
    v = sorted(t for t, _ in runs.get(name, []))
    return v[len(v) // 2] if v else None
for name in sorted(set(runs) | set(medians)):
    unit = (medians.get(name) or runs[name][0])[1]
    v = sorted(t for t, _ in runs.get(name, []))
    p95 = "%.3f" % v[min(len(v) - 1, max(0, -(-95 * len(v) // 100) - 1))] if len(v) > 1 else "-"
    base, _, arg = name.partition("/")
    ref = median(refs[base] + ("/" + arg if arg else "")) if base in refs else None
    print("BENCH %s median=%.3f p95=%s ref=%s goal=- unit=%s"
          % (name.replace("/", ":"), median(name), p95, "%.3f" % ref if ref is not None else "-", unit))
EOF
    fi
    if [ $rc -ne 0 ]; then
        echo "BENCH $name median=- p95=- ref=- goal=failed(exit-$rc) unit=-" >> "$LOGS/$name.lines"
        echo "$name ended with $rc; its output: $log" >&2
        tail -5 "$log" >&2
        status=1
    fi
done

echo
printf '%-40s %12s %12s %12s %8s  %-18s %-6s %s\n' figure median p95 reference ratio goal unit program
for prog in "${chosen[@]}"; do
    f=$LOGS/$prog.lines
    [ -f "$f" ] || continue
    while read -r _ key rest; do
        declare -A v=()
        for kv in $rest; do v[${kv%%=*}]=${kv#*=}; done
        ratio=-
        if [[ ${v[ref]} != - && ${v[median]} != - ]]; then
            ratio=$(awk -v m="${v[median]}" -v r="${v[ref]}" 'BEGIN { if (r > 0) printf "%.2f", m / r; else print "-" }')
        fi
        printf '%-40s %12s %12s %12s %8s  %-18s %-6s %s\n' "$key" "${v[median]}" "${v[p95]}" "${v[ref]}" "$ratio" \
            "${v[goal]}" "${v[unit]}" "$prog"
        unset v
    done < "$f"
done
boxes=0
[ -f "$KELMO_DIALOG_LOG" ] && boxes=$(wc -l < "$KELMO_DIALOG_LOG")
echo
echo "boxes answered by script: $boxes (each program's report: $LOGS/)"
echo "programs run: ${chosen[*]}; total time $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
exit $status
