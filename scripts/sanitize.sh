#!/usr/bin/env bash
# Builds the sanitized tree, build-san/ (scripts/build.sh --sanitized: clang
# at -O1 with line tables; JUCE, the project and the bundles the host tests
# load all with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer;
# the fuzz targets come from the same objects), and runs the unit and host
# tests there. The first report of any of the three fails its test; the
# suppressions in tests/sanitizers/ name what is JUCE's own. pluginval, an
# outside program, runs only in the plain build, and so do the DAW tests and
# the tests that measure the process itself (label `measured`: allocations,
# time, memory).
#   scripts/sanitize.sh [--no-build] [CTEST_OPTION ...]     (for example -R AudioFiles)
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [[ ${1:-} == --no-build ]]; then
    build=0
    shift
fi
((build == 0)) || bash scripts/build.sh --sanitized

# The sanitizers' settings, shared with scripts/fuzz.sh.
source tests/sanitizers/options.sh

jobs=$(nproc)
echo "sanitize: the unit and host tests under AddressSanitizer and UndefinedBehaviorSanitizer, ${jobs} at a time ($(nproc) cores)"
ctest --test-dir build-san --output-on-failure -j "${jobs}" -LE 'pluginval|daw|measured' "$@"
