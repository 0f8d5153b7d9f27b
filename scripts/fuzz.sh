#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitized tree, build-san/
# (scripts/build.sh --sanitized: clang; JUCE and everything else with
# AddressSanitizer and UndefinedBehaviorSanitizer), and runs each target for
# the given number of seconds, as many targets at a time as there are cores.
# Without SECONDS (or with `auto`) the time per target follows the machine's
# size: 30 s on 4 cores or more, 12 s on fewer (CI). Any crash, leak,
# time-out, memory overrun or sanitizer report fails.
#   scripts/fuzz.sh [--no-build] [SECONDS|auto] [TARGET ...]
# Targets: single_state chain_state property_list audio_file typed_value
# (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [[ ${1:-} == --no-build ]]; then
    build=0
    shift
fi
cores=$(nproc)
seconds=${1:-auto}
(($# == 0)) || shift
if [[ $seconds == auto ]]; then
    seconds=$((cores >= 4 ? 30 : 12))
    sizing=" (from the machine's size: ${cores} cores)"
elif [[ ! $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz: SECONDS must be a positive whole number or 'auto', got '${seconds}'" >&2
    exit 2
else
    sizing=""
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(single_state chain_state property_list audio_file typed_value)

for target in "${targets[@]}"; do
    case ${target} in
        single_state | chain_state | property_list | audio_file | typed_value) ;;
        *) echo "fuzz: unknown target ${target}" >&2; exit 2 ;;
    esac
done

if ((build == 1)); then
    chosen=()
    for target in "${targets[@]}"; do
        chosen+=(--target "marvane_fuzz_${target}")
    done
    bash scripts/build.sh --sanitized "${chosen[@]}"
fi

source tests/sanitizers/options.sh

# One target's run, its output in build-san/fuzz-<target>.log.
run() {
    local target=$1 max_len dict
    case ${target} in
        single_state | chain_state) max_len=16384 dict=tests/fuzz/state.dict ;;
        property_list) max_len=32768 dict=tests/fuzz/plist.dict ;;
        audio_file) max_len=32768 dict=tests/fuzz/audio.dict ;;
        typed_value) max_len=256 dict=tests/fuzz/typed.dict ;;
    esac
    # New inputs go to the first folder (kept between runs, outside the
    # repository); the committed seeds are only read. Memory is capped at
    # 2 GB, for the whole process and for any one allocation, so an
    # allocation sized by what a file claims shows at once.
    local corpus=build-san/corpus/${target}
    mkdir -p "${corpus}"
    "build-san/tests/fuzz/marvane_fuzz_${target}" \
        -max_total_time="${seconds}" -max_len="${max_len}" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 \
        -dict="${dict}" -print_final_stats=1 \
        -artifact_prefix="build-san/${target}-" \
        "${corpus}" "tests/fuzz/seeds/${target}" >"build-san/fuzz-${target}.log" 2>&1
}

echo "fuzz: ${#targets[@]} targets for ${seconds} s each${sizing}, ${cores} at a time"
failed=()
pending=("${targets[@]}")
while ((${#pending[@]} > 0)); do
    batch=("${pending[@]:0:cores}")
    pending=("${pending[@]:cores}")
    pids=()
    for target in "${batch[@]}"; do
        run "${target}" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        target=${batch[i]}
        if wait "${pids[i]}"; then
            echo "fuzz: ${target}: $(grep -m1 '^stat::number_of_executed_units' "build-san/fuzz-${target}.log" |
                sed 's/.*: *//') runs, no report"
        else
            cat "build-san/fuzz-${target}.log"
            echo "fuzz: ${target} FAILED (input in build-san/${target}-*, log in build-san/fuzz-${target}.log)"
            failed+=("${target}")
        fi
    done
done
if ((${#failed[@]} > 0)); then
    echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
    exit 1
fi
