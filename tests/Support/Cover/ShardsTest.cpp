// A long suite's server run comes in shards (tests/Support/Shards.h): a shard's tests start the same
// executable as a child with a filter of their own, and the child must run what it names whole.

#include "tests/Support/Shards.h"

#include <QProcess>
#include <gtest/gtest.h>

// CTest's shards_stay_in_their_process runs this test as shard 1 of 2 (TAV_EXPECT_SHARD=1).
TEST(Shards, TheShardVariablesStayWithTheProcessThatTookThem)
{
    if (qEnvironmentVariableIsEmpty("TAV_EXPECT_SHARD"))
        GTEST_SKIP() << "only as a shard (CTest's shards_stay_in_their_process)";
    ASSERT_TRUE(ShardOfASuite());
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("GTEST_TOTAL_SHARDS"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("GTEST_SHARD_INDEX"));
    // What a child started now sees.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    EXPECT_FALSE(env.contains(QStringLiteral("GTEST_TOTAL_SHARDS")));
    EXPECT_FALSE(env.contains(QStringLiteral("GTEST_SHARD_INDEX")));
}
