// Stand-in for the target's C library header: only what the core uses (tools/test-cross-targets),
// with stderr as each C library names it.
#pragma once

#include <stddef.h>

extern "C" {
typedef struct FILE FILE;
int fputs(const char* s, FILE* f);
int snprintf(char* out, size_t size, const char* format, ...);
#if defined(_WIN32)
FILE* __acrt_iob_func(unsigned index);
#define stderr (__acrt_iob_func(2))
#elif defined(__APPLE__)
extern FILE* __stderrp;
#define stderr __stderrp
#else
extern FILE* stderr;
#endif
}
