#!/bin/sh
# The figures of a run give each CTest run its engine and font, a sharded server run's shards as server
# runs of their suite, and the sums of each kind of run.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/ctest.log" <<'LOG'
  1/6 Test  #19: test_Cropping_Entry ..........................   Passed   60.50 sec
  2/6 Test  #20: test_Cropping_Entry_larger_font ..............   Passed   20.25 sec
  3/6 Test  #21: test_Cropping_Entry_postgres_1 ...............   Passed   40.00 sec
  4/6 Test  #22: test_Cropping_Entry_postgres_2 ...............***Timeout 600.02 sec
  5/6 Test  #30: test_Setup_postgres ..........................   Passed   10.00 sec
  6/6 Test  #31: test_Shared_db ...............................   Passed    1.00 sec
LOG
echo "10.0 50.0 5.0" >"$dir/build.time"
echo "700.0 300.0 50.0" >"$dir/tests.time"
echo "120.0" >"$dir/server.cpu"
echo 2 >"$dir/jobs"
out=$(bash "$(dirname "$0")/../ci-figures.sh" "$dir") || { echo "ci-figures failed:"; echo "$out"; exit 1; }
fail() { echo "ci figures: $1"; echo "$out"; exit 1; }
echo "$out" | grep -Eq '^test_Cropping_Entry_postgres_1 +server +design +40\.0$' || fail "a shard is not a server run"
echo "$out" | grep -Eq '^test_Cropping_Entry_postgres_2 +server +design +600\.0  FAILED$' || fail "a timed out shard is not marked"
echo "$out" | grep -Eq '^test_Cropping_Entry_larger_font +embedded +larger +20\.2' || fail "the larger-font run is not one"
echo "$out" | head -n 6 | tail -n 1 | grep -q '^test_Cropping_Entry_postgres_2 ' || fail "the slowest run is not first"
echo "$out" | grep -q '^Sums: embedded 62 s (2 runs), larger font 20 s (1 runs), server 650 s (3 runs)$' || fail "the sums are wrong"
echo "$out" | grep -q '^Tests: 700 s wall, 350 s CPU in the suites (300 user, 50 system) and 120 s in the test server$' || fail "the tests' CPU is wrong"
echo "$out" | grep -Eq '^\| [0-9-]+ \| 2 of [0-9]+ \| 55 \| 10 \| 470 \| 700 \| 62 \| 20 \| 650 \| 6 \|$' || fail "the table line is wrong"
exit 0
