#!/usr/bin/env bash
# The long round of the crash-and-fault harness: every piece of work that writes files is killed at
# random moments, many times over, and the files checked after each kill. Prints the seed, the
# rounds per piece of work, the time taken and the load of the machine.
# Usage: tools/fault_harness.sh [rounds per piece of work, default 50] [seed]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-50}
seed=${2:-$RANDOM$RANDOM}
build=${TAV_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/test_Faults" ]; then
    echo "Build first: TAV_JOBS=3 ./test (or cmake --build build --target test_Faults)" >&2
    exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen \
    TAV_FAULT_ROUNDS=$rounds TAV_FAULT_SEED=$seed "$build/bin/test_Faults" --gtest_brief=1 >"$home/out.txt" 2>&1
status=$?
end=$(date +%s)
kills=$(grep -c '^fault harness:' "$home/out.txt")
echo "seed $seed, $rounds rounds per piece of work, $kills kills in $((end - start)) s"
grep '^fault harness:' "$home/out.txt" | awk '{ sub(/ round.*/, "", $0); sub(/^fault harness: /, "", $0); n[$0]++ } END { for (k in n) printf "  %-16s %d kills\n", k, n[k] }'
grep -E 'Failure|FAILED|seed .* delay' "$home/out.txt" | head -40
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $status -eq 0 ]; then echo "result: every file opened, every committed row there, nothing half-done"; else echo "result: FAILED (see above)"; fi
exit $status
