#!/usr/bin/env bash
# Runs bench_DataServer on both engines: database files, then a private PostgreSQL cluster started for
# the run (tools/pgcluster.sh) and removed at the end. Arguments go to the bench (--rounds=N, ...).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="${TAV_BUILD_DIR:-$root/build}/bin/bench_DataServer"
[ -x "$bench" ] || { echo "build bench_DataServer first (libbenchmark-dev installed)" >&2; exit 1; }
. "$root/tools/pgcluster.sh"
TAV_BENCH_ENGINE=sqlite "$bench" "$@" || exit 1
tav_pg_start || exit 1
trap tav_pg_stop EXIT
TAV_BENCH_ENGINE=postgres "$bench" "$@"
