#!/bin/sh
# Fails when two paths of the checkout, files or folders, differ in letter case only: a clone on a file
# system that ignores case (the default of two common desktop systems) would merge them into one.
# Usage: case_check.sh <checkout>
cd "$1" || exit 2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    paths=$(git ls-files)
else
    paths=$(find . -path ./build -prune -o -path './build-*' -prune -o -type f -print | sed 's#^\./##')
fi
clashes=$(printf '%s\n' "$paths" | awk -F/ '{ p = ""; for (i = 1; i <= NF; i++) { p = (i == 1 ? $1 : p "/" $i); print p } }' \
    | sort -u | sort -f | uniq -di)
if [ -n "$clashes" ]; then
    echo "Paths that differ in letter case only (each shown once, in one of its spellings):"
    printf '%s\n' "$clashes"
    exit 1
fi
echo "No two paths differ in letter case only."
