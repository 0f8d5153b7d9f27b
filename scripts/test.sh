#!/usr/bin/env bash
# Builds everything and runs the whole test suite. This is what CI runs.
#   scripts/test.sh            (as root on a fresh machine: installs what is missing first)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
bash scripts/build.sh -DMARVANE_WERROR=ON
# Every parser (the state blocks, property lists, audio files) under libFuzzer,
# ASan and UBSan, 30 s each (build-fuzz/); before ctest so that the test summary closes the run.
bash scripts/fuzz.sh 30
ctest --test-dir build --output-on-failure -j "$(nproc)"
