// The core's memory comes from the C library, so that it needs no C++ runtime. A failed
// allocation ends the process with a message, as Rust's allocator does for the Rust half
// of the same expansion: no caller has to handle it.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include "base/platform.h"

namespace morvane::base {

[[noreturn]] inline void out_of_memory() noexcept {
  fputs("memory allocation failed\n", stderr);
  abort();
}

// Room for count items of size bytes each, uninitialised. A count whose size would not
// fit in size_t fails like any allocation too large for memory.
inline void* allocate(size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (!checked_mul(count, size, bytes)) out_of_memory();
  void* memory = malloc(bytes != 0 ? bytes : 1);
  if (memory == nullptr) out_of_memory();
  return memory;
}

inline void deallocate(void* memory) noexcept { free(memory); }

}  // namespace morvane::base
