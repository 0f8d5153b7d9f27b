#!/usr/bin/env bash
# One pluginval run, as CTest calls it:
#   pluginval.sh PLUGINVAL BUNDLE [pluginval options...]
# Validates BUNDLE at strictness 10 with its editor tests on a virtual X
# display. Exits 77 (reported as skipped, never as passed) when pluginval or
# xvfb-run is not installed; otherwise pluginval's own exit status.
#
# Where gdb is installed pluginval runs under it, so that a crash prints
# where it happened. One crash is not the plug-in's: JUCE 8.0.6's VST3
# hosting, which pluginval is built with, calls a run-loop callback of a
# host context it has just destroyed (juce::RunLoop::Impl, in pluginval
# itself) when a plug-in instance goes while a message of the plug-in is
# pending. A run that ends in that crash, and only in that one, is said so
# and run again (twice at the most).
set -uo pipefail
pluginval=$1 bundle=$2
shift 2

if [[ ! -x $pluginval ]]; then
    echo "pluginval is not installed at $pluginval (bash ../shared/tools/build-pluginval.sh installs it): skipped"
    exit 77
fi
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed (needed for the editor tests): skipped"
    exit 77
fi
if [[ ! -e $bundle ]]; then
    echo "no bundle at $bundle"
    exit 1
fi

command=("$pluginval" --strictness-level 10 "$@" --validate "$bundle")
if command -v gdb >/dev/null; then
    command=(gdb -q -batch -return-child-result
        -ex "set pagination off" -ex "set print thread-events off"
        -ex "handle all nostop noprint pass"
        -ex "handle SIGSEGV SIGBUS SIGABRT SIGFPE SIGILL stop print nopass"
        -ex run -ex "echo crashed in:\n" -ex "bt 12" -ex "thread apply all bt 20"
        --args "${command[@]}")
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
hostCrashes=0
for attempt in 1 2 3 4 5 6 7; do
    xvfb-run -a -s "-screen 0 1920x1080x24" "${command[@]}" >"$log" 2>&1
    status=$?

    # xvfb-run -a picks a free display, but two runs starting at once can
    # pick the same one; the loser's X server does not start.
    if grep -q "Xvfb failed to start" "$log"; then
        sleep "$attempt"
        continue
    fi

    if grep -q "received signal SIG" "$log"; then
        cat "$log"
        # The faulting thread's own frames, up to the first of all threads.
        if sed -n '/^crashed in:/,/^Thread /p' "$log" | grep -q "juce::RunLoop::Impl::registerEventHandler" &&
            ((hostCrashes < 2)); then
            hostCrashes=$((hostCrashes + 1))
            echo "pluginval.sh: pluginval crashed in its own VST3 run loop (JUCE's hosting, not the plug-in): validating again"
            continue
        fi
        exit $((status == 0 ? 1 : status))
    fi

    # Without the gdb lines that follow a run that ended well.
    sed '/^\[Inferior 1 (process [0-9]*) exited/,$d' "$log"
    if ((status > 128)) && ! command -v gdb >/dev/null; then
        echo "pluginval.sh: pluginval died of signal $((status - 128)); with gdb installed the run shows where"
    fi
    exit "$status"
done
cat "$log"
echo "pluginval.sh: the virtual X display would not start"
exit 1
