#!/usr/bin/env bash
# Builds everything and runs the whole test suite. This is what CI runs.
#   scripts/test.sh            (as root on a fresh machine: installs what is missing first)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
# The deliverables, and with them the tests, benchmarks and tools.
bash scripts/build.sh --all -DMARVANE_WERROR=ON
# Every parser (the state blocks, property lists, audio files) under libFuzzer,
# ASan and UBSan, 30 s each (build-fuzz/); then the unit and host tests built
# again with ASan, LSan and UBSan and run (build-san/). Both before the plain
# ctest so that its summary closes the run.
bash scripts/fuzz.sh 30
bash scripts/sanitize.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
