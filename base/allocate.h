// The core's memory comes from the C library, so that it needs no C++ runtime. A failed
// allocation ends the process with a message, as Rust's allocator does for the Rust half
// of the same expansion: no caller has to handle it.
#pragma once

#include "base/config.h"

#include <stddef.h>

namespace morvane::base {

// Room for count items of size bytes each, uninitialised. A count whose size would not
// fit in size_t fails like any allocation too large for memory.
void* allocate(size_t count, size_t size) noexcept;
void release_memory(void* memory) noexcept;

// Frees what allocate gave; null, which most empty texts and lists hold, costs no call.
inline void deallocate(void* memory) noexcept {
  if (memory != nullptr) release_memory(memory);
}

// Says that memory ran out, and ends the process.
[[noreturn]] void out_of_memory() noexcept;

}  // namespace morvane::base
