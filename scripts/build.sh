#!/usr/bin/env bash
# Configures and builds the project into build/. Extra arguments go to CMake's
# configure step (for example -DMARVANE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build
