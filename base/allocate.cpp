#include "base/allocate.h"

#include <stdio.h>
#include <stdlib.h>

#include "base/checked.h"

namespace morvane::base {

void* allocate(size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (!checked_mul(count, size, bytes)) out_of_memory();
  void* memory = malloc(bytes != 0 ? bytes : 1);
  if (memory == nullptr) out_of_memory();
  return memory;
}

void release_memory(void* memory) noexcept { free(memory); }

void out_of_memory() noexcept {
  fputs("memory allocation failed\n", stderr);
  abort();
}

}  // namespace morvane::base
