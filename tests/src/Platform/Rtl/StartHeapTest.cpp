#include "src/Platform/Rtl/StartHeap.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>

// The reserved memory is free again (nothing of it stays allocated), stays at the heap's end instead of
// going back to the system, and the next allocations of that size are served from it without the heap
// growing or blocks being mapped on their own.
TEST(StartHeap, TheReservedMemoryIsFreeAndServesTheNextAllocations)
{
    constexpr std::size_t MB = std::size_t(1) << 20;
    const struct mallinfo2 before = mallinfo2();
    if (!ReserveStartHeap(8 * MB))
        GTEST_SKIP() << "the system cannot hand pages over ahead";
    const struct mallinfo2 reserved = mallinfo2();
    EXPECT_LT(reserved.uordblks, before.uordblks + MB) << "the reservation stays allocated";
    EXPECT_GE(reserved.keepcost, 7 * MB) << "the reservation went back to the system";

    void* blocks[3];
    for (void*& b : blocks) {
        b = std::malloc(2 * MB);
        ASSERT_NE(b, nullptr);
        std::memset(b, 1, 2 * MB);
    }
    const struct mallinfo2 used = mallinfo2();
    EXPECT_EQ(used.arena, reserved.arena) << "the heap grew";
    EXPECT_EQ(used.hblkhd, reserved.hblkhd) << "the blocks were mapped on their own";
    for (void* b : blocks)
        std::free(b);
}
#endif

// Too little to be worth a reservation: nothing is done.
TEST(StartHeap, ASmallReservationIsRefused)
{
    EXPECT_FALSE(ReserveStartHeap(4096));
}
