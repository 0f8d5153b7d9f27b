#!/usr/bin/env bash
# Runs a command again and again on a few cores that busy loops keep full,
# the way a loaded 2-core machine runs CI, and counts the runs that fail.
#
#   scripts/under-load.sh [--runs N] [--cores LIST] [--loops N] [--log DIR] -- COMMAND...
#
# Defaults: 50 runs on cores 0,1 beside 6 busy loops. Each failing run's
# output is kept in the log folder (default: a new one under /tmp); the exit
# status is non-zero when any run failed. For example:
#
#   scripts/under-load.sh --runs 50 -- build/tests/plugins/marvane_host_order_tests --gtest_brief=1
set -euo pipefail

runs=50 cores=0,1 loops=6 logs=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --cores) cores="$2"; shift 2 ;;
        --loops) loops="$2"; shift 2 ;;
        --log) logs="$2"; shift 2 ;;
        --) shift; break ;;
        *) echo "under-load: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] || { echo "under-load: no command given (see the top of $0)" >&2; exit 2; }
[ -n "$logs" ] || logs="$(mktemp -d /tmp/under-load.XXXXXX)"
mkdir -p "$logs"

busy=()
stop_loops() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
for _ in $(seq "$loops"); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    busy+=($!)
done

failed=0
for run in $(seq "$runs"); do
    start=$SECONDS
    if taskset -c "$cores" "$@" > "$logs/run-$run.log" 2>&1; then
        rm -f "$logs/run-$run.log"
        echo "run $run/$runs: passed ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1))
        echo "run $run/$runs: FAILED ($((SECONDS - start)) s), output in $logs/run-$run.log"
    fi
done

echo "under-load: $failed of $runs runs failed on cores $cores beside $loops busy loops"
[ "$failed" -eq 0 ]
