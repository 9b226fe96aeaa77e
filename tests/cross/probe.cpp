// Which of base/config.h's features a target and driver of tools/test-cross-targets builds:
// the script names the ones it expects (-DEXPECT_...), and this stops on any other set, so
// that each target is known to compile the branches it is meant to.
#include "base/config.h"

#if defined(MORVANE_GNU_LIKE) != defined(EXPECT_GNU_LIKE)
#error "MORVANE_GNU_LIKE is not as expected"
#endif
#if defined(MORVANE_HAVE_INT128) != defined(EXPECT_INT128)
#error "MORVANE_HAVE_INT128 is not as expected"
#endif
#if defined(MORVANE_HAVE_MSVC_WIDE_PRODUCT) != defined(EXPECT_MSVC_WIDE_PRODUCT)
#error "MORVANE_HAVE_MSVC_WIDE_PRODUCT is not as expected"
#endif
#if defined(MORVANE_HAVE_X86_64_ASM) != defined(EXPECT_X86_64_ASM)
#error "MORVANE_HAVE_X86_64_ASM is not as expected"
#endif
#if defined(MORVANE_HAVE_X86_64_AVX2) != defined(EXPECT_X86_64_AVX2)
#error "MORVANE_HAVE_X86_64_AVX2 is not as expected"
#endif
