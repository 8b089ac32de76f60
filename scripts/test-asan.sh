#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build/asan) and
# runs every test under them, LeakSanitizer included. Expects scripts/setup.sh to have run.
# Any finding fails its test: a report's SUMMARY line is a fail pattern of every test in this
# build, and programs a test starts leave theirs for the test to print (tests/fixtures).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true

# Only what the suite has been seen to need belongs here, each with its reason, beyond
# the defaults (leak checking on at exit). Leaks of libraries not ours: scripts/asan/lsan.supp.
# new_delete_type_mismatch=0: Chromium inside Qt WebEngine frees a page's objects through a base of
# another size when a toast's web view is torn down (seen in the shell processes of tst_sessao).
# intercept_tls_get_addr=0: the leak checker's guess at glibc's dynamic TLS layout misfires on
# glibc 2.34+ for some address layouts, and its tracer then crashes scanning a bogus range at exit
# (no leak check at all). Static TLS, stacks and globals are still scanned.
export ASAN_OPTIONS="detect_leaks=1:new_delete_type_mismatch=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/asan/lsan.supp:print_suppressions=0"

cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan "$@"
