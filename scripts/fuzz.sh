#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang; JUCE and everything else
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs each target
# for the given number of seconds. Any crash, leak or sanitizer report fails.
#   scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVANE_FUZZ=ON -DMARVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz --target marvane_fuzz_single_state marvane_fuzz_chain_state

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

for target in single_state chain_state; do
    # New inputs go to the first folder (kept between runs, outside the
    # repository); the committed seeds are only read.
    corpus=build-fuzz/corpus/${target}
    mkdir -p "${corpus}"
    echo "fuzz: ${target} for ${seconds} s"
    "build-fuzz/tests/fuzz/marvane_fuzz_${target}" \
        -max_total_time="${seconds}" -max_len=16384 -timeout=10 -rss_limit_mb=4096 \
        -dict=tests/fuzz/state.dict -print_final_stats=1 \
        -artifact_prefix="build-fuzz/${target}-" \
        "${corpus}" "tests/fuzz/seeds/${target}"
done
