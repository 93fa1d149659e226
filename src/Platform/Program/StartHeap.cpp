// Linked into the programs only (cmake/Tav.cmake, tav_program): before any other start-up code of the
// program runs, the heap gets the memory that a start to the main window uses.
#include "src/Platform/Rtl/StartHeap.h"

namespace {

constexpr std::size_t StartHeapBytes = std::size_t(10) << 20;

__attribute__((constructor(101))) void ReserveProgramStartHeap()
{
    ReserveStartHeap(StartHeapBytes);
}

} // namespace
