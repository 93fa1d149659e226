#pragma once

#include <cstddef>

// Makes the main heap hold at least the given bytes of memory that the system has already handed
// over, kept free for the allocations to come. A start that builds its windows and datasets touches a
// few megabytes of new heap page by page, and the system answers each first touch of a page with a
// fault of its own (in a virtual machine some microseconds each); handing the pages over in one call
// saves those. Where the system cannot hand pages over ahead, nothing changes. Answers whether the
// pages were handed over.
bool ReserveStartHeap(std::size_t bytes);
