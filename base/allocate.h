// The core's memory comes from the C library, so that it needs no C++ runtime. A failed
// allocation ends the process with a message, as Rust's allocator does for the Rust half
// of the same expansion: no caller has to handle it.
#pragma once

#include <stddef.h>

namespace morvane::base {

// Room for count items of size bytes each, uninitialised. A count whose size would not
// fit in size_t fails like any allocation too large for memory.
void* allocate(size_t count, size_t size) noexcept;
void deallocate(void* memory) noexcept;

// Says that memory ran out, and ends the process.
[[noreturn]] void out_of_memory() noexcept;

}  // namespace morvane::base
