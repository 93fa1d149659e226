#!/usr/bin/env bash
# Builds the XML fuzz targets with clang and runs each for a bounded time.
# Usage: tools/fuzz/Xml/run.sh [seconds per target, default 600] [target ...]
# The build and the growing corpus live in ${TAV_FUZZ_BUILD_DIR:-build-fuzz-xml} at the checkout's root;
# a finding is written there as crash-* and the run stops with a non-zero status.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xml_parser_fuzz xml_differential_fuzz)
build=${TAV_FUZZ_BUILD_DIR:-$root/build-fuzz-xml}

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "${TAV_JOBS:-$(nproc)}"

for target in "${targets[@]}"; do
    corpus="$build/corpus-$target"
    mkdir -p "$corpus"
    cp -n "$here"/seeds/* "$corpus"/ 2>/dev/null || true
    echo "== $target for ${seconds}s"
    (cd "$build" && ASAN_OPTIONS=detect_leaks=1 ./"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -rss_limit_mb=2048 -dict="$here/xml.dict" -print_final_stats=1 "$corpus")
done
