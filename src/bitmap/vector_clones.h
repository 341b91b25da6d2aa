// Internal: how the byte loops get wider vector units than the baseline x86-64
// (SSE2) that the program is compiled for, while still running everywhere.
//
// KELVARO_VECTOR_CLONES compiles a function twice, for AVX2 and for the
// baseline, and picks one at load time (GCC/clang target_clones, ELF only). The
// loops inside are plain C++ that the compiler vectorises for each target.
// Elsewhere the macro is empty and the baseline build runs.
//
// Kernels written with shuffle intrinsics are compiled for one target each
// (KELVARO_TARGET_SSSE3, KELVARO_TARGET_AVX2) and picked at run time with
// __builtin_cpu_supports; they exist only where KELVARO_HAS_SSSE3_PATH is 1.
#pragma once

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
#define KELVARO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define KELVARO_HAS_SSSE3_PATH 1
#define KELVARO_TARGET_SSSE3 __attribute__((target("ssse3")))
#define KELVARO_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define KELVARO_VECTOR_CLONES
#define KELVARO_HAS_SSSE3_PATH 0
#define KELVARO_TARGET_SSSE3
#define KELVARO_TARGET_AVX2
#endif
