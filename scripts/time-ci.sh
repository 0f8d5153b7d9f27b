#!/usr/bin/env bash
# Times a cold CI run: a fresh clone of this repository (its HEAD, or COMMIT)
# in a new temporary folder, built and tested by scripts/test.sh pinned to the
# CPUs given (taskset) with an empty compiler cache. JUCE, pluginval, gdb and
# Ardour must already be installed (the steps of .ci/run before test.sh);
# only committed work is timed. Prints test.sh's step times, the whole run's
# wall and CPU time, and where the log is.
#   scripts/time-ci.sh [--cpus LIST] [--ccache DIR] [COMMIT]
# --cpus LIST   taskset's CPU list (default: every CPU), e.g. 0,1 for 2 cores.
# --ccache DIR  use and fill this compiler cache instead of a new empty one;
#               a second run with the same DIR gives the warm figure.
# The clone stays (its path is printed) so its build trees can be looked at;
# remove it when done.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cpus=""
cache=""
commit=HEAD
while (($# > 0)); do
    case $1 in
        --cpus) cpus=${2:?--cpus needs a CPU list}; shift ;;
        --ccache) cache=${2:?--ccache needs a folder}; shift ;;
        -*) echo "time-ci.sh: unknown option $1" >&2; exit 2 ;;
        *) commit=$1 ;;
    esac
    shift
done
pin=()
[[ -z $cpus ]] || pin=(taskset -c "$cpus")

work=$(mktemp -d "${TMPDIR:-/tmp}/marvane-time-ci.XXXXXX")
# Readable by all, as a clone is in CI: some tests run marvane as nobody.
chmod 755 "$work"
git clone --quiet --no-local "$root" "$work/marvane"
git -C "$work/marvane" checkout --quiet --detach "$commit"
if [[ -z $cache ]]; then
    cache=$work/ccache
    kind=cold
else
    kind="with the compiler cache $cache"
fi
mkdir -p "$cache"
log=$work/test.log

cores=$("${pin[@]}" nproc)
echo "time-ci.sh: $(git -C "$work/marvane" log --oneline -1) on ${cores} cores${cpus:+ (CPUs $cpus)}, ${kind}"
echo "time-ci.sh: load average before: $(cut -d' ' -f1-3 /proc/loadavg); clone in $work/marvane, log in $log"
start=$(date +%s)
status=0
CCACHE_DIR=$cache "${pin[@]}" bash "$work/marvane/scripts/test.sh" >"$log" 2>&1 || status=$?
took=$(($(date +%s) - start))

sed -n '/^test.sh: summary/,$p' "$log"
# times in this shell (a pipe or $(...) would run it in a subshell, which
# has no children): its second line is what test.sh and its children used.
times >"$work/times"
echo "time-ci.sh: exit status ${status}; wall $((took / 60)) min $((took % 60)) s;" \
    "CPU $(tail -1 "$work/times" | awk '{print $1 " user, " $2 " sys"}') (children)"
echo "time-ci.sh: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
