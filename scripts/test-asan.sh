#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build/asan) and
# runs every test under them, LeakSanitizer included. Expects scripts/setup.sh to have run.
# Any finding fails its test: UBSan does not recover, ASan and LSan end the process with an error.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true

asan=(
  # Test programs start the shell and the servers (also instrumented) and judge their exit codes;
  # a report anywhere must show in the test's output, not in a file nobody reads.
  abort_on_error=0
  # Qt and the embedded Firebird engine are loaded with dlopen and unload their plugins at exit;
  # a symbol looked up after that would be reported as a fault of ours.
  fast_unwind_on_malloc=0
  # The engine installs its own SIGSEGV handler for its memory-mapped lock files; ASan keeps
  # its report for the faults the engine does not handle.
  allow_user_segv_handler=1
  detect_leaks=1
  # Stack-use-after-return needs a fake stack per call: too slow for the whole suite.
  detect_stack_use_after_return=0
)
export ASAN_OPTIONS="$(IFS=:; echo "${asan[*]}")"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/asan/lsan.supp:print_suppressions=0"

cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan "$@"
