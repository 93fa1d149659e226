#!/usr/bin/env bash
# Prints, from a run's ctest output, what each failed test said: the GoogleTest failures with the lines
# that follow them, the names of the failed tests and what a crash printed. ./test prints it last, so
# that a reader of only the end of a long run's output still sees which test failed and why.
#
# Usage: tools/failures/digest.sh <ctest.log> [most lines, 150 by default]
set -uo pipefail

log=${1:?usage: tools/failures/digest.sh <ctest.log> [most lines]}
most=${2:-150}
[ -f "$log" ] || exit 0

awk '
# the last lines of a failed run: a crash names no failure, its last "[ RUN ]" says where it was
function flush(   i) {
    if (!infailed || !kept) return
    print "  its last lines:"
    for (i = kept > 5 ? kept - 4 : 1; i <= kept; i++) print "    " tail[i % 5]
    kept = 0
}
# a run that failed: "  70/202 Test  #19: test_Cropping_Entry_postgres ....***Failed  219.71 sec";
# ctest prints its output after that line
/Test +#[0-9]+: / {
    flush()
    infailed = 0
    if ($0 ~ /(\*\*\*|Failed|Timeout|Not Run|Exception)/) { runs[++nruns] = $0; print "== " $0; infailed = 1 }
    left = 0
    next
}
infailed && NF && !/^ +Start +[0-9]+: / { tail[++kept % 5] = $0 }
# a failed expectation: "/path/Test.cpp:123: Failure" and what follows up to the next test line
/: Failure$/ { print; left = 8; next }
left > 0 {
    if ($0 ~ /^\[ +(RUN|OK|FAILED) +\]/) left = 0
    else { print "    " $0; left--; next }
}
/^\[  FAILED  \] [A-Za-z0-9_]+\.[A-Za-z0-9_\/]+/ { print }
/(Segmentation fault|Aborted|SEGFAULT|terminate called)/ { print }
END {
    flush()
    if (nruns) {
        print "Failed runs:"
        for (i = 1; i <= nruns; i++) print runs[i]
    }
}
' "$log" | awk -v most="$most" '{ line[NR] = $0 } END {
    # a run with thousands of failures keeps its last lines, the list of failed runs among them
    from = NR > most ? NR - most + 1 : 1
    if (from > 1) print "(" from - 1 " earlier lines of failures left out)"
    for (i = from; i <= NR; i++) print line[i]
}'
