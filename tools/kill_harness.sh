#!/usr/bin/env bash
# The full round of the livestock kill harness: each livestock job, its edit and its delete, and the
# bulk add of five animals, killed at every row it writes (TAV_KILL_ROUND=full), on SQLite and on the
# private PostgreSQL cluster. Prints the table of trials and failures per job and engine, the time each
# engine took and the load of the machine.
# Usage: tools/kill_harness.sh [sqlite|postgres|both, default both] [gtest filter, default every job]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engines=${1:-both}
filter=${2:-*}
build=${TAV_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/test_Livestock_Kills" ]; then
    echo "Build first: TAV_JOBS=3 . tools/setup.sh test_Livestock_Kills" >&2
    exit 1
fi
work=$(mktemp -d)
started_cluster=0
cleanup() {
    if [ $started_cluster -eq 1 ]; then tav_pg_stop; fi
    rm -rf "$work"
}
trap cleanup EXIT
status=0
run() {
    local engine=$1 home="$work/$1"
    mkdir -p "$home"
    local start end
    start=$(date +%s)
    (cd "$build/bin" && env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" TAV_MACHINE_DIR="$home/machine" TAV_SOURCE_DIR="$root" TAV_BIN_DIR="$build/bin" \
        TAV_KILL_ROUND=full TAV_KILL_REPORT="$work/table.md" ${2:+TAV_TEST_ENGINE=$2} \
        ./test_Livestock_Kills --gtest_brief=1 --gtest_filter="$filter") >"$work/$engine.txt" 2>&1 || status=1
    end=$(date +%s)
    echo "$engine: $((end - start)) s"
    grep -E '^\[  FAILED  \]|Failure$' "$work/$engine.txt" | head -40
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$engines" != postgres ]; then run sqlite; fi
if [ "$engines" != sqlite ]; then
    if [ -z "${TAV_PG_TEST:-}" ]; then
        . "$root/tools/pgcluster.sh"
        tav_pg_start || exit 1
        started_cluster=1
    fi
    run postgres postgres
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -f "$work/table.md" ] && cat "$work/table.md"
if [ $status -eq 0 ]; then echo "result: every trial found every table as before or as after the whole job"; else echo "result: FAILED (see above)"; fi
exit $status
