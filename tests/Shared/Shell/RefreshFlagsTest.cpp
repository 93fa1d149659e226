// The refresh flags of the diary views: one bit per record kind and view.

#include "Shared/Shell/RefreshFlags.h"

#include <gtest/gtest.h>

// The registry lives for the whole run, so one test walks through its life in order.
TEST(RefreshFlags, WritersMarkStaleAndViewsMarkCurrent)
{
    MarkDatasetStale(3); // before any view asked: no entry is made
    EXPECT_EQ(RefreshFlagViewCount(), 0);
    EXPECT_FALSE(IsDatasetCurrent(3, 1)) << "a view that never asked finds everything stale";
    EXPECT_EQ(RefreshFlagViewCount(), 1);

    MarkDatasetCurrent(3, 1);
    EXPECT_TRUE(IsDatasetCurrent(3, 1));
    EXPECT_FALSE(IsDatasetCurrent(3, 0));
    EXPECT_FALSE(IsDatasetCurrent(4, 1));
    MarkDatasetStale(3);
    EXPECT_FALSE(IsDatasetCurrent(3, 1));
    EXPECT_FALSE(IsDatasetCurrent(3, 0));

    // Every kind has its own bit, up to 55.
    for (std::uint8_t kind = 0; kind < RefreshFlagKinds; kind += 5)
        MarkDatasetCurrent(kind, 2);
    MarkDatasetCurrent(55, 2);
    MarkDatasetCurrent(56, 2);
    MarkDatasetCurrent(255, 2);
    for (int kind = 0; kind < 60; ++kind)
        EXPECT_EQ(IsDatasetCurrent(std::uint8_t(kind), 2), kind < 56 && (kind % 5 == 0 || kind == 55)) << kind;
    const TRefreshFlagSet& flags = GetViewRefreshFlags(2);
    EXPECT_EQ(flags[6], 0x84) << "kinds 50 and 55 (the last bit); 56 sets nothing";
    MarkDatasetStale(56);
    EXPECT_TRUE(IsDatasetCurrent(55, 2));

    // Any view number gets its own entry; marking all stale keeps the entries, all clear.
    MarkDatasetCurrent(7, 200);
    EXPECT_EQ(RefreshFlagViewCount(), 4);
    MarkAllDatasetsStale();
    EXPECT_EQ(RefreshFlagViewCount(), 4);
    for (std::uint8_t view : {0, 1, 2, 200})
        for (std::uint8_t byte : GetViewRefreshFlags(view))
            EXPECT_EQ(byte, 0) << int(view);
}
