#!/usr/bin/env bash
# Instruction counts of one pair of a benchmark, where the clock is too noisy on a busy machine:
# runs the pair once per side under valgrind's callgrind (Debian package valgrind), counting only the
# timed work of each side, and prints both counts and their ratio.
# Usage: bench/callgrind.sh <benchmark program> <pair name or part of it> [rounds [options of the program...]]
set -euo pipefail
program=$1
pair=$2
rounds=${3:-1}
extra=("${@:4}")
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/kxcallgrind-XXXXXX")
trap 'rm -rf "$out"' EXIT
count() {
    local side=$1 work=$2
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} valgrind --tool=callgrind --callgrind-out-file="$out/$side" \
        --collect-atstart=no "--toggle-collect=BenchSupport::$work*" \
        "$program" "--filter=$pair" "--side=$side" "--rounds=$rounds" --no-memory "${extra[@]}" >/dev/null 2>"$out/$side.log" \
        || { cat "$out/$side.log" >&2; exit 1; }
    callgrind_annotate "$out/$side" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
}
project=$(count project ProjectWork)
peer=$(count peer PeerWork)
echo "$pair: instructions project $project, peer $peer"
awk -v a="$project" -v b="$peer" 'BEGIN { if (b > 0) printf "ratio project/peer (instructions): %.2f\n", a / b }'
