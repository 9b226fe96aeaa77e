#include "base/allocate.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "base/platform.h"

namespace morvane::base {
namespace {

// "morvane: memory allocation of <quantity><bytes> bytes failed", as rustc words its own, in
// one write so that it stays one line beside other threads' output. The number is written
// by hand: not every C library on Windows knows printf's %zu.
[[noreturn]] void allocation_failed(const char* quantity, size_t bytes) noexcept {
  char digits[3 * sizeof(size_t)];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  char line[128];
  snprintf(line, sizeof line, "morvane: memory allocation of %s%.*s bytes failed\n", quantity,
           static_cast<int>(digits + sizeof digits - first), first);
  fputs(line, stderr);
  abort();
}

}  // namespace

void* allocate(size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (!checked_mul(count, size, bytes)) allocation_failed("more than ", SIZE_MAX);
  void* memory = malloc(bytes != 0 ? bytes : 1);
  if (memory == nullptr) allocation_failed("", bytes);
  return memory;
}

void release_memory(void* memory) noexcept { free(memory); }

// The callers come here with a size that wrapped around or that no memory could hold, so
// there is no number of bytes to give; Rust says "capacity overflow" for the same case.
void out_of_memory() noexcept {
  fputs("morvane: memory allocation failed: capacity overflow\n", stderr);
  abort();
}

}  // namespace morvane::base
