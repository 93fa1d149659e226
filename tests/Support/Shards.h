#pragma once

#include <QtGlobal>
#include <gtest/gtest.h>

// A long suite's run may be one shard of several that CTest runs at once (GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX, cmake/Tav.cmake). The framework takes its share of the tests before the first of
// them starts; the two variables then leave the environment, so that a test's own child process (the
// same executable with a filter naming the child's test) runs what it names whole.
class TShardsStayInThisProcess : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

// Whether this run is a shard of its suite (true after the variables left the environment too).
inline bool& ShardOfASuite()
{
    static bool shard = false;
    return shard;
}

// Called after InitGoogleTest, before the tests run.
inline void KeepTheShardToThisProcess()
{
    ShardOfASuite() = !qEnvironmentVariableIsEmpty("GTEST_TOTAL_SHARDS");
    if (ShardOfASuite())
        ::testing::UnitTest::GetInstance()->listeners().Append(new TShardsStayInThisProcess);
}
