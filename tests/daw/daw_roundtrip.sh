#!/usr/bin/env bash
# One bundle in a real DAW, as CTest calls it:
#   daw_roundtrip.sh ARDOUR_LUA VST3_SCANNER DAW_TABLE BUNDLE WORK_DIR
# Ardour, headless (ARDOUR_LUA, Debian's ardour7-lua) on its "None (Dummy)"
# backend at 48 kHz, with private configuration, cache, data and home folders
# in WORK_DIR and only the project's bundles (and the private home's LV2 user
# presets) on LV2_PATH / VST3_PATH. A VST3
# bundle is first scanned into the private cache with VST3_SCANNER. DAW_TABLE
# (marvane_daw_table) writes the plug-in's own parameter table and programs,
# from which cases.lua works out what the sessions do.
#   1. save_session.lua: a new session, the plug-in on a track, a factory
#      program from Ardour's preset list and three values changed through
#      Ardour's controls at once, the transport rolled, saved; a user preset
#      of the plug-in saved; closed.
#   2. reopen_session.lua, in a new process: the session reopened and rolled,
#      every value (the plug-in's own state and the host's controls) compared
#      with what was saved; then the user preset loaded into a new instance
#      and compared with what the preset holds.
# Exits 77 (reported as skipped, never as passed) when Ardour is not
# installed, 0 when every value came back in both rows, 1 otherwise.
#
# Where gdb is installed each Ardour process runs under it, so that a crash
# prints where it happened. Ardour 7.3 itself has been seen to crash (at
# export or at close, with no plug-in loaded too): a run that crashed in
# Ardour's own code, with the plug-in's code nowhere in the crashing thread,
# is said so and run again from the start (twice at the most). Any other
# failure fails, and so does a process that runs for more than two minutes
# (a frozen one: under gdb it is interrupted first and every thread's stack
# printed).
set -uo pipefail
ardourLua=$1 scanner=$2 table=$3 bundle=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v "$ardourLua" >/dev/null; then
    echo "Ardour is not installed ($ardourLua not found; apt-get install ardour): skipped"
    exit 77
fi
if [[ ! -x $table ]]; then
    echo "no parameter table program at $table (build marvane_daw_table)"
    exit 1
fi
if [[ ! -e $bundle ]]; then
    echo "no bundle at $bundle"
    exit 1
fi

name=$(basename "$bundle")
product=${name%.*}
case ${name##*.} in
    vst3) format=VST3 ;;
    lv2) format=LV2 ;;
    *) echo "not a VST3 or LV2 bundle: $bundle"; exit 1 ;;
esac
if [[ $format == VST3 && ! -x $scanner ]]; then
    echo "Ardour's VST3 scanner is not at $scanner: skipped"
    exit 77
fi

# The plug-in's own library: a crash with it in the crashing thread is never
# Ardour's alone.
if [[ $format == VST3 ]]; then
    library="$bundle/Contents/x86_64-linux/$product.so"
else
    library="$bundle/$product.so"
fi

# LV2 user presets are bundles in ~/.lv2, which is on every user's LV2
# path: here the private home's, before the project's bundles.
build=$(dirname "$(dirname "$bundle")")
environment=(env
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
    LV2_PATH="$work/home/.lv2:$build/LV2" VST3_PATH="$build/VST3")

# ardour7-lua is a shell wrapper that sets Ardour's library paths and
# executes its Lua session host; gdb runs it through sh and follows the exec.
launcher=("$(command -v "$ardourLua")")
[[ $(head -c2 "${launcher[0]}") == "#!" ]] && launcher=(/bin/sh "${launcher[@]}")
if command -v gdb >/dev/null; then
    launcher=(gdb -q -batch -return-child-result
        -ex "set pagination off" -ex "set print thread-events off" -ex "set print inferior-events off"
        -ex "handle all nostop noprint pass"
        -ex "handle SIGSEGV SIGBUS SIGABRT SIGFPE SIGILL stop print nopass"
        -ex run -ex "echo stopped in:\n" -ex "bt 30" -ex "thread apply all bt 20"
        --args "${launcher[@]}")
fi

runtimeFrame='from /(usr/)?lib/x86_64-linux-gnu/(libc|libstdc\+\+|libgcc_s)\.so| at (\./(nptl|stdlib|signal|assert)|\.\./sysdeps)/| in (__GI_)?(raise|abort|__assert_fail|__pthread_kill[a-z_]*) '
ardourFrame='from /usr/lib/ardour7/| in (ARDOUR|PBD|Temporal|Evoral|luabridge)::'

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Seconds since the epoch, with a fraction.
now() { date +%s.%N; }
times=()

# Runs one session script; returns its status, or 200 for a crash inside
# Ardour's own code.
session() {
    local script=$1 start
    start=$(now)
    # At the time limit gdb is interrupted (SIGINT) and prints every thread's
    # stack before it ends, or is killed 90 s later (reading Ardour's debug
    # information can take that long on a busy machine); without gdb Ardour
    # itself is interrupted.
    timeout -s INT -k 90 120 "${environment[@]}" "${launcher[@]}" "$here/$script" "$here" "$product" "$format" "$work" \
        >"$log" 2>&1
    local status=$? elapsed
    elapsed=$(bc <<<"$(now) - $start")
    times+=("$script $(printf '%.1f' "$elapsed") s")
    if ((status == 124 || (status == 137 && $(bc <<<"$elapsed >= 120") == 1))); then
        grep -vE '^(\[New Thread|\[Thread |Using host libthread_db|process [0-9]+ is executing new program|BFD: |warning: )' "$log"
        local where
        where=$(sed -n '/^Thread 1 /,/^$/p' "$log" | grep '^#' | grep -vE "$runtimeFrame" | head -3 | sed 's/^/    /')
        if [[ -n $where ]]; then
            echo "daw_roundtrip.sh: Ardour did not finish $script within 120 s: it froze; its main thread waits in:"
            echo "$where"
        else
            echo "daw_roundtrip.sh: Ardour did not finish $script within 120 s: it froze (gdb did not show where in time)"
        fi
        return 1
    fi
    if grep -q "received signal SIG" "$log"; then
        cat "$log"
        # The crashing thread's own frames, up to the first of all threads,
        # and the first of them outside the C and C++ runtimes (abort,
        # raise, an assertion): where the crash is.
        local frames where
        frames=$(sed -n '/^stopped in:/,/^Thread /p' "$log" | grep '^#')
        where=$(grep -vE "$runtimeFrame" <<<"$frames" | head -1)
        if grep -qE "$ardourFrame" <<<"$where" &&
            ! grep -qF "$library" <<<"$frames" && ! grep -q "juce::" <<<"$frames"; then
            echo "daw_roundtrip.sh: Ardour crashed in its own code in $script, at: $where"
            return 200
        fi
        echo "daw_roundtrip.sh: Ardour crashed in $script with the plug-in's code in the crashing thread, or where gdb could not tell"
        return $((status == 0 ? 1 : status))
    fi
    grep -vE '^(\[Thread debugging|Using host libthread_db|process [0-9]+ is executing new program|BFD: |warning: .*debug)' "$log" |
        sed '/^\[Inferior 1 (process [0-9]*) exited/,$d'
    if ((status > 128)) && [[ ${launcher[0]} != gdb ]]; then
        echo "daw_roundtrip.sh: Ardour died of signal $((status - 128)) in $script; with gdb installed the run shows where"
    fi
    return "$status"
}

reruns=0
for attempt in 1 2 3; do
    rm -rf "$work"
    mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data"
    times=()

    if ! "$table" "$product" "$work/table.lua"; then
        echo "daw_roundtrip.sh: $table could not write the parameter table of $product"
        exit 1
    fi

    if [[ $format == VST3 ]]; then
        if ! LD_LIBRARY_PATH="$(dirname "$scanner")" "${environment[@]}" "$scanner" -q "$bundle"; then
            echo "daw_roundtrip.sh: Ardour's VST3 scanner failed on $bundle"
            exit 1
        fi
    fi

    status=0
    for script in save_session.lua reopen_session.lua; do
        session "$script"
        status=$?
        ((status == 0)) || break
    done
    if ((status == 200)); then
        if ((reruns < 2)); then
            reruns=$((reruns + 1))
            echo "daw_roundtrip.sh: no frame of the plug-in in the crashing thread (the backtrace above): running both sessions again (rerun $reruns of 2)"
            continue
        fi
        echo "daw_roundtrip.sh: Ardour crashed in its own code a third time"
        exit 1
    fi
    echo "daw_roundtrip.sh: times: ${times[*]/%/,}" | sed 's/,$//'
    if ((status != 0)); then
        echo "daw_roundtrip.sh: an Ardour session failed (status $status)"
        exit 1
    fi
    if ! grep -q . "$work/result" 2>/dev/null; then
        echo "daw_roundtrip.sh: the second session wrote no result"
        exit 1
    fi
    if grep -qv ' pass$' "$work/result"; then
        echo "daw_roundtrip.sh: failed: $(grep -v ' pass$' "$work/result" | cut -d' ' -f1 | tr '\n' ' ')(see the rows above)"
        exit 1
    fi
    ((reruns == 0)) || echo "daw_roundtrip.sh: passed after $reruns rerun(s) for Ardour's own crash"
    exit 0
done
