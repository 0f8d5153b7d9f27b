#!/usr/bin/env bash
# Builds the unit and host tests in build-san (gcc at -O1 with line tables,
# as AddressSanitizer advises; JUCE,
# the project and the bundles the host tests load all with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer) and runs them. The first
# report of any of the three fails its test; the suppressions in
# tests/sanitizers/ name what is JUCE's own. pluginval, an outside program,
# runs only in the plain build, and so do the DAW tests and the tests that
# measure the process itself (label `measured`: allocations, time, memory).
#   scripts/sanitize.sh [CTEST_OPTION ...]     (for example -R AudioFiles)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

CC=gcc CXX=g++ cmake -S . -B build-san -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DMARVANE_SANITIZE=ON -DMARVANE_BENCH=OFF >/dev/null
cmake --build build-san

supp=${root}/tests/sanitizers
# intercept_tls_get_addr=0: gcc 12's runtime takes some thread-local blocks
# of the dlopen'ed plug-ins for an old glibc's layout and reads a length out
# of the bytes before them; LeakSanitizer then scans that made-up range at
# exit and crashes (seen after eight plug-ins rendered on eight threads).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=${supp}/ubsan.supp"
export LSAN_OPTIONS="suppressions=${supp}/lsan.supp:print_suppressions=0"

echo "sanitize: the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-san --output-on-failure -j "$(nproc)" -LE 'pluginval|daw|measured' "$@"
