// Forced first into every unit of tools/test-cross-targets' cl configurations: takes away
// what clang's cl driver has and cl.exe has not, so that code on MSVC's branches that leans
// on clang or GNU fails here as it would there. The script adds the builtins the core names
// that cl.exe lacks at the configuration's version, and -Werror=gnu for GNU's syntax
// (statement expressions, arithmetic on void*, ...).
#pragma once

// The headers the core may include there, first: they are clang's or stand-ins and use
// what is taken away below. A poisoned name fails where it is read after the pragma, not
// where it comes from a macro defined before it, such as the intrinsics of <immintrin.h>.
#include <intrin.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <initializer_list>
#include <new>
#if defined(_M_X64)
#include <immintrin.h>
#endif

// Feature tests and machine names that cl.exe does not define: it names its machines
// _M_IX86, _M_X64 and _M_ARM64.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wbuiltin-macro-redefined"
#undef __has_builtin
#undef __has_attribute
#undef __has_feature
#undef __has_extension
#undef __x86_64__
#undef __x86_64
#undef __amd64__
#undef __amd64
#undef __i386__
#undef __i386
#undef i386
#undef __aarch64__
#pragma clang diagnostic pop

// GNU's keywords, which cl.exe does not know.
#pragma clang poison __attribute__ __asm__ __extension__ __int128 __typeof__ __restrict__
#pragma clang poison __alignof__ __inline__ __volatile__ __label__ __PRETTY_FUNCTION__
