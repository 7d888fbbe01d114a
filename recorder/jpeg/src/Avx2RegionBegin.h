// Compiles every function that follows, up to Avx2RegionEnd.h, for AVX2 (GCC and clang), so
// that templates instantiated there use it. Include it after the other headers of the file;
// no include guard, it pairs with Avx2RegionEnd.h.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
