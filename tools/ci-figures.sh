#!/usr/bin/env bash
# Prints what a run of ./test cost: the build's and the tests' wall and CPU seconds, each CTest run's
# time with its engine and font, the sums per kind of run and one table line for tests/README.md.
#
# Usage: tools/ci-figures.sh <figures folder>
# The folder is the one ./test fills (build/figures by default):
#   build.time   "<wall> <user> <system>" of the build (bash's time of the configure and build)
#   tests.time   "<wall> <user> <system>" of ctest and the suites it ran
#   server.cpu   CPU seconds the private PostgreSQL cluster spent (its postmaster and every backend)
#   ctest.log    ctest's output
#   jobs         the parallel jobs of the run
set -uo pipefail

dir=${1:-build/figures}
if [ ! -f "$dir/ctest.log" ]; then
    echo "ci-figures: no run recorded in $dir (run ./test first)" >&2
    exit 1
fi

read_time() {
    # "<wall> <user> <system>" or zeros when the step did not run
    if [ -f "$1" ]; then tail -n 1 "$1"; else echo "0 0 0"; fi
}

read -r build_wall build_user build_sys < <(read_time "$dir/build.time")
read -r tests_wall tests_user tests_sys < <(read_time "$dir/tests.time")
server_cpu=$(cat "$dir/server.cpu" 2>/dev/null || echo 0)
jobs=$(cat "$dir/jobs" 2>/dev/null || echo "?")
cores=$(nproc)

awk -v bw="$build_wall" -v bu="$build_user" -v bs="$build_sys" \
    -v tw="$tests_wall" -v tu="$tests_user" -v ts="$tests_sys" -v sc="$server_cpu" \
    -v jobs="$jobs" -v cores="$cores" -v day="$(date +%Y-%m-%d)" '
# ctest prints "  12/123 Test  #45: test_Animals_postgres ........   Passed   390.12 sec"
/Test +#[0-9]+: / {
    line = $0
    sub(/.*Test +#[0-9]+: /, "", line)
    name = line; sub(/ .*/, "", name)
    secs = line; sub(/ sec.*/, "", secs); sub(/.* /, "", secs)
    status = "Passed"
    if (line ~ /\*\*\*/ || line ~ /Failed|Timeout|Not Run|Exception/) status = "FAILED"
    engine = "embedded"; font = "design"; base = name
    # the server runs of a long suite come in shards: <suite>_postgres_<k>
    if (base ~ /_postgres(_[0-9]+)?$/) { engine = "server"; sub(/_postgres(_[0-9]+)?$/, "", base) }
    if (base ~ /_larger_font$/) { font = "larger"; sub(/_larger_font$/, "", base) }
    kind = engine == "server" ? "server" : (font == "larger" ? "larger font" : "embedded")
    n++; names[n] = name; times[n] = secs + 0; engines[n] = engine; fonts[n] = font; states[n] = status
    sum[kind] += secs; count[kind]++
    total += secs
}
END {
    printf "Build: %.0f s wall, %.0f s CPU (%.0f user, %.0f system)\n", bw, bu + bs, bu, bs
    printf "Tests: %.0f s wall, %.0f s CPU in the suites (%.0f user, %.0f system) and %.0f s in the test server\n",
           tw, tu + ts, tu, ts, sc
    printf "Jobs: %s of %s cores; %d CTest runs, %.0f s of summed run time\n\n", jobs, cores, n, total
    printf "%-44s %-9s %-7s %9s\n", "Run", "Engine", "Font", "Seconds"
    # slowest first: the runs worth making cheaper
    for (i = 1; i <= n; i++) order[i] = i
    for (i = 2; i <= n; i++) {
        k = order[i]; j = i - 1
        while (j >= 1 && times[order[j]] < times[k]) { order[j + 1] = order[j]; j-- }
        order[j + 1] = k
    }
    for (i = 1; i <= n; i++) {
        k = order[i]
        printf "%-44s %-9s %-7s %9.1f%s\n", names[k], engines[k], fonts[k], times[k], states[k] == "Passed" ? "" : "  " states[k]
    }
    printf "\nSums: embedded %.0f s (%d runs), larger font %.0f s (%d runs), server %.0f s (%d runs)\n",
           sum["embedded"], count["embedded"], sum["larger font"], count["larger font"], sum["server"], count["server"]
    printf "\nTable line for tests/README.md:\n"
    printf "| %s | %s of %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %d |\n",
           day, jobs, cores, bu + bs, bw, tu + ts + sc, tw, sum["embedded"], sum["larger font"], sum["server"], n
}' "$dir/ctest.log"
