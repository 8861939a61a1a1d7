#pragma once

// SSE2 is part of every x86-64 processor. GCC and Clang say so with __SSE2__, MSVC only with _M_X64.
#if defined(__SSE2__) || defined(_M_X64)
#define QVL_SSE2 1
#include <emmintrin.h>
#endif
