#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang; JUCE and everything else
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs each target
# for the given number of seconds (CI: 30). Any crash, leak, time-out, memory
# overrun or sanitizer report fails.
#   scripts/fuzz.sh SECONDS [TARGET ...]
# Targets: single_state chain_state property_list audio_file typed_value
# (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET ...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(single_state chain_state property_list audio_file typed_value)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVANE_FUZZ=ON -DMARVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/marvane_fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

for target in "${targets[@]}"; do
    case ${target} in
        single_state | chain_state) max_len=16384 dict=tests/fuzz/state.dict ;;
        property_list) max_len=32768 dict=tests/fuzz/plist.dict ;;
        audio_file) max_len=32768 dict=tests/fuzz/audio.dict ;;
        typed_value) max_len=256 dict=tests/fuzz/typed.dict ;;
        *) echo "fuzz: unknown target ${target}" >&2; exit 2 ;;
    esac
    # New inputs go to the first folder (kept between runs, outside the
    # repository); the committed seeds are only read. Memory is capped at
    # 2 GB, for the whole process and for any one allocation, so an
    # allocation sized by what a file claims shows at once.
    corpus=build-fuzz/corpus/${target}
    mkdir -p "${corpus}"
    echo "fuzz: ${target} for ${seconds} s"
    "build-fuzz/tests/fuzz/marvane_fuzz_${target}" \
        -max_total_time="${seconds}" -max_len="${max_len}" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 \
        -dict="${dict}" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/${target}-" \
        "${corpus}" "tests/fuzz/seeds/${target}"
done
