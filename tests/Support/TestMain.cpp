#include "tests/Support/FreshHome.h"
#include "tests/Support/Shards.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Entry of every test executable without windows: the Qt core application, then the tests.
int main(int argc, char** argv)
{
    StartOnAFreshHome();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    KeepTheShardToThisProcess();
    return RUN_ALL_TESTS();
}
