#!/bin/sh
# The digest of a failed run names each failed run, the failed test and the lines of its failure, and
# leaves out the runs and tests that passed.
set -u
digest=$(bash "$(dirname "$0")/digest.sh" "$(dirname "$0")/sample.log") || exit 1
fail() { echo "failures digest: $1"; echo "$digest"; exit 1; }
echo "$digest" | grep -q '^== .*test_Cropping_Entry_postgres .*Failed' || fail "the failed run is not named"
echo "$digest" | grep -q 'CarriedCostsTest.cpp:42: Failure' || fail "the failure's place is missing"
echo "$digest" | grep -q 'Which is: { "2" }' || fail "the failure's values are missing"
echo "$digest" | grep -q '^\[  FAILED  \] CarriedCosts.Two' || fail "the failed test is not named"
echo "$digest" | grep -q '^== .*test_Map .*Exception' || fail "the crashed run is not named"
echo "$digest" | grep -A3 '^== .*test_Map ' | grep -q 'RUN .*MapView.Opens' || fail "the test a crash stopped in is not shown"
echo "$digest" | grep -q 'Start  73' && fail "a start of another run is shown as the crash's"
echo "$digest" | grep -q 'CarriedCosts.One\|CarriedCosts.Three\|test_Cropping_JobEditor' && fail "what passed is listed"
last=$(bash "$(dirname "$0")/digest.sh" "$(dirname "$0")/sample.log" 3)
echo "$last" | tail -n 1 | grep -q 'test_Map' || fail "a cut digest does not end with the failed runs"
exit 0
