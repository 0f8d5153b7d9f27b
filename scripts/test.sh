#!/usr/bin/env bash
# Builds everything and runs the whole test suite. This is what CI runs.
#   scripts/test.sh            (as root on a fresh machine: installs what is missing first)
#
# The cheapest checks come first, so that a fault shows early: the plain
# build (with -Werror) and its unit and host tests; then the sanitized tree
# (one compile for the sanitized tests and the fuzz targets, build-san/) with
# its tests and every fuzz target; last the long runs of outside programs,
# pluginval and Ardour, in the plain build. A failing suite does not stop the
# ones after it (a failing build does); the summary at the end gives each
# step's result and time, and the exit status is non-zero if any failed.
#
# The heavy suites follow the machine's size (nproc), and say so: every
# ctest runs as many tests at a time as there are cores; each fuzz target
# runs 30 s on 4 cores or more, 12 s on fewer; pluginval validates each
# bundle with five random seeds and the wide rates and blocks on 4 cores or
# more, and with two seeds and the wide run on fewer (the runs left out
# carry the label pluginval_extra). On 4 cores or more every test program is
# built and run in both trees; on fewer each is built and run once, where it
# tells most for its time (MARVANE_TEST_SET, tests/CMakeLists.txt): the
# bit-exact output and painting comparisons (label exact) and the measured
# tests in the plain tree, every other test under the sanitizers; the
# benchmarks, which CI only compiles, are not built there.
set -uo pipefail
cd "$(dirname "$0")/.."

cores=$(nproc)
summary=()
failed=0
started=$SECONDS

# step NAME COMMAND...: runs one step, timed; a failure is recorded.
step() {
    local name=$1
    shift
    local t0=$SECONDS status
    echo "test.sh: ${name}..."
    if "$@"; then status=ok; else status=FAILED failed=1; fi
    local took=$((SECONDS - t0))
    summary+=("$(printf '%-22s %-7s %3d:%02d' "${name}" "${status}" $((took / 60)) $((took % 60)))")
    echo "test.sh: ${name}: ${status} in $((took / 60)) min $((took % 60)) s"
    [[ $status == ok ]]
}

report() {
    local took=$((SECONDS - started))
    echo
    echo "test.sh: summary on ${cores} cores (step, result, min:s)"
    printf '  %s\n' "${summary[@]}"
    printf '  %-22s %-7s %3d:%02d\n' "whole run" "$( ((failed)) && echo FAILED || echo ok)" $((took / 60)) $((took % 60))
}

# A step that must succeed for the rest to mean anything.
must() {
    step "$@" || { report; exit 1; }
}

if ((cores >= 4)); then
    plain_set=(-DMARVANE_TEST_SET=all -DMARVANE_BENCH=ON)
    sanitized_set=(-DMARVANE_TEST_SET=all)
    echo "test.sh: ${cores} cores: every test program is built and run in the plain and the sanitized tree"
else
    plain_set=(-DMARVANE_TEST_SET=plain -DMARVANE_BENCH=OFF)
    sanitized_set=(-DMARVANE_TEST_SET=sanitized)
    echo "test.sh: ${cores} cores (fewer than 4): each test program is built and run in one tree:" \
        "the bit-exact output and painting comparisons (label exact) and the measured tests in the plain tree," \
        "every other test under the sanitizers; the benchmarks are not built (on 4 cores or more all run in both trees)"
fi

must bootstrap bash scripts/bootstrap.sh
# The deliverables, and with them the tests, benchmarks and tools.
must build bash scripts/build.sh --all -DMARVANE_WERROR=ON "${plain_set[@]}"
step "unit tests" ctest --test-dir build --output-on-failure -j "${cores}" -LE 'pluginval|daw'

# The tests under ASan, LSan and UBSan, and every parser under libFuzzer.
must "sanitized build" bash scripts/build.sh --sanitized -DMARVANE_WERROR=ON "${sanitized_set[@]}"
step "sanitized tests" bash scripts/sanitize.sh --no-build
step fuzz bash scripts/fuzz.sh --no-build auto

# pluginval and Ardour, long runs of outside programs over every bundle.
heavy=(-L 'pluginval|daw')
if ((cores >= 4)); then
    echo "test.sh: ${cores} cores: pluginval runs five seeds and the wide run on every bundle"
else
    heavy+=(-LE pluginval_extra)
    echo "test.sh: ${cores} cores (fewer than 4): pluginval runs seeds 1 and 2 and the wide run on every bundle;" \
        "seeds 3 to 5 (label pluginval_extra) are left out here and run on 4 cores or more"
fi
step "pluginval and DAW" ctest --test-dir build --output-on-failure -j "${cores}" "${heavy[@]}"

report
exit "${failed}"
