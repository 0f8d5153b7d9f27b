#!/usr/bin/env bash
# Builds the host-order test and the bundles it loads with ThreadSanitizer
# (gcc, in build-tsan) and runs the rows where the host's threads meet: a
# program change with blocks running on another thread, a restore while
# blocks report, state saved on a third thread while programs change, and
# the plug-in's message thread on the host's thread. Any report fails.
#   scripts/tsan-host-order.sh [CMAKE_OPTION ...]   (for example -DMARVANE_JUCE_PREFIX=...)
set -euo pipefail
cd "$(dirname "$0")/.."

flags="-fsanitize=thread -O1 -g1"
CC=gcc CXX=g++ cmake -S . -B build-tsan -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread \
    -DMARVANE_BENCH=OFF "$@" >/dev/null
cmake --build build-tsan --target marvane_host_order_tests -j "${TSAN_JOBS:-4}"

# What is known of JUCE's own code and left alone: scripts/tsan-suppressions.txt.
export TSAN_OPTIONS="halt_on_error=1:detect_deadlocks=0:suppressions=$PWD/scripts/tsan-suppressions.txt"
build-tsan/tests/plugins/marvane_host_order_tests \
    --gtest_filter='Plugins/ProgramChange.*WhileBlocks*:Plugins/ProgramChange.*SaveWhile*:Plugins/ProgramChange.*EditorOpenedFirst*:Vst3Program.*'
