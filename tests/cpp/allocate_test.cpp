#include "base/allocate.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

// Under AddressSanitizer or ThreadSanitizer a malloc too large for memory would end in the
// sanitizer's own report; these tests need it to return null, as the C library's does.
#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_ASAN 1
#elif defined(__SANITIZE_THREAD__)
#define MORVANE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_ASAN 1
#elif __has_feature(thread_sanitizer)
#define MORVANE_TSAN 1
#endif
#endif
#ifdef MORVANE_ASAN
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#ifdef MORVANE_TSAN
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace morvane {
namespace {

// Each message is looked for anywhere in what the process wrote: AddressSanitizer may warn
// before it, and on Windows abort() may have its say after it.
TEST(AllocateDeathTest, NamesTheCrateAndTheSize) {
  // No memory holds SIZE_MAX - 1 bytes, on any word size.
  EXPECT_DEATH(base::allocate(1, SIZE_MAX - 1),
               "morvane: memory allocation of " + std::to_string(SIZE_MAX - 1) + " bytes failed");
  EXPECT_DEATH(base::allocate(SIZE_MAX / 2, 3), "morvane: memory allocation of more than " +
                                                    std::to_string(SIZE_MAX) + " bytes failed");
  EXPECT_DEATH(base::out_of_memory(), "morvane: memory allocation failed: capacity overflow");
}

TEST(Allocate, GivesMemoryForEmptyRequestsToo) {
  void* memory = base::allocate(0, 8);
  EXPECT_NE(memory, nullptr);
  base::deallocate(memory);
}

}  // namespace
}  // namespace morvane
