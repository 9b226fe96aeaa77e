// Stand-in for the target's C library header: only what the core uses (tools/test-cross-targets).
#pragma once

#include <stddef.h>

extern "C" {
void* malloc(size_t n);
void* realloc(void* p, size_t n);
void free(void* p);
[[noreturn]] void abort();
}
