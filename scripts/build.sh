#!/usr/bin/env bash
# Configures and builds the project into build/: by default what a user
# installs and runs (the marvane host with its component bundles, and the
# VST3 and LV2 plug-ins); with --all, also the tests, benchmarks and tools.
# With --sanitized, the sanitized tree in build-san/ instead: clang at -O1
# with line tables, everything (JUCE included) under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer and with libFuzzer's coverage,
# the unit and host tests and the fuzz targets (scripts/sanitize.sh and
# scripts/fuzz.sh build and use it; benchmarks are left out there).
# --target NAME (repeatable) builds only those targets. Other arguments go to
# CMake's configure step (for example -DMARVANE_WERROR=ON); every test
# program and (with --all) the benchmarks are built unless they say otherwise
# (MARVANE_TEST_SET, MARVANE_BENCH; scripts/test.sh narrows both on a small
# machine).
#   scripts/build.sh [--all | --sanitized] [--target NAME ...] [CMAKE_OPTION ...]
set -euo pipefail
cd "$(dirname "$0")/.."

tree=build
targets=(--target marvane marvane_plugins)
defaults=(-DMARVANE_TEST_SET=all)
chosen=()
options=()
while (($# > 0)); do
    case $1 in
        --all) targets=() defaults+=(-DMARVANE_BENCH=ON) ;;
        --sanitized) tree=build-san targets=() ;;
        --target)
            [[ $# -ge 2 ]] || { echo "build.sh: --target needs a target name" >&2; exit 2; }
            chosen+=(--target "$2")
            shift
            ;;
        *) options+=("$1") ;;
    esac
    shift
done
((${#chosen[@]} == 0)) || targets=("${chosen[@]}")

if [[ $tree == build-san ]]; then
    # One set of flags for every object (MarvaneFuzz.cmake), so that the
    # fuzz targets and the sanitized tests share one compile.
    export CC=clang CXX=clang++
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
        -DMARVANE_SANITIZE=ON -DMARVANE_FUZZ=ON -DMARVANE_BENCH=OFF "${options[@]}")
fi

cmake -S . -B "$tree" -G Ninja "${defaults[@]}" "${options[@]}" >/dev/null
cmake --build "$tree" "${targets[@]}"
