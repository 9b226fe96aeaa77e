#include "base/allocate.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

// Under AddressSanitizer a malloc too large for memory would end in the sanitizer's own report;
// these tests need it to return null, as the C library's does.
#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_ASAN 1
#endif
#endif
#ifdef MORVANE_ASAN
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace morvane {
namespace {

// The message ends what the process wrote (AddressSanitizer may warn before it); no groups
// or alternatives, which GoogleTest's regular expressions on Windows lack.
std::string ends_with_line(const std::string& line) { return line + "\n$"; }

TEST(AllocateDeathTest, NamesTheCrateAndTheSize) {
  // No memory holds SIZE_MAX - 1 bytes, on any word size.
  EXPECT_DEATH(base::allocate(1, SIZE_MAX - 1),
               ends_with_line("morvane: memory allocation of " + std::to_string(SIZE_MAX - 1) +
                              " bytes failed"));
  EXPECT_DEATH(base::allocate(SIZE_MAX / 2, 3),
               ends_with_line("morvane: memory allocation of more than " +
                              std::to_string(SIZE_MAX) + " bytes failed"));
  EXPECT_DEATH(base::out_of_memory(),
               ends_with_line("morvane: memory allocation failed: capacity overflow"));
}

TEST(Allocate, GivesMemoryForEmptyRequestsToo) {
  void* memory = base::allocate(0, 8);
  EXPECT_NE(memory, nullptr);
  base::deallocate(memory);
}

}  // namespace
}  // namespace morvane
