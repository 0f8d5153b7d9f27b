#!/usr/bin/env bash
# Configures and builds the project into build/: by default what a user
# installs and runs (the marvane host with its component bundles, and the
# VST3 and LV2 plug-ins); with --all, also the tests, benchmarks and tools.
# Other arguments go to CMake's configure step (for example -DMARVANE_WERROR=ON).
#   scripts/build.sh [--all] [CMAKE_OPTION ...]
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(--target marvane marvane_plugins)
options=()
for arg in "$@"; do
    if [[ $arg == --all ]]; then
        targets=()
    else
        options+=("$arg")
    fi
done

cmake -S . -B build -G Ninja "${options[@]}" >/dev/null
cmake --build build "${targets[@]}"
