#pragma once
// The constants of the reduced inverse transforms, shared by the scalar code and its SIMD form.
// Reduced<N>::A[i][u] = round(8192 x C(u) / 2 x W(u) x cos((2i + 1) u pi / 2N)), W(u) the mean of
// cos(k u pi / 8) over the offsets k = +-1/2, +-3/2, ... of the 8 / N samples an output stands
// for (1 for N = 8). Output N - 1 - i is output i with the odd frequencies negated.
#include <array>
#include <cstdint>
#include <utility>

template <int N>
struct Reduced;
template <>
struct Reduced<8> {
    static constexpr int16_t A[4][8] = {{2896, 4017, 3784, 3406, 2896, 2276, 1567, 799},
                                        {2896, 3406, 1567, -799, -2896, -4017, -3784, -2276},
                                        {2896, 2276, -1567, -4017, -2896, 799, 3784, 3406},
                                        {2896, 799, -3784, -2276, 2896, 3406, -1567, -4017}};
};
template <>
struct Reduced<4> {
    static constexpr int16_t A[2][8] = {{2896, 3711, 2676, 1303, 0, -871, -1108, -738},
                                        {2896, 1537, -2676, -3146, 0, 2102, 1108, -306}};
};
template <>
struct Reduced<2> {
    static constexpr int16_t A[1][8] = {{2896, 2624, 0, -922, 0, 616, 0, -522}};
};
template <>
struct Reduced<1> {
    static constexpr int16_t A[1][8] = {{2896, 0, 0, 0, 0, 0, 0, 0}};
};

// The first pass keeps 2 fraction bits; the second removes them with the constants' 13.
inline constexpr uint32_t kReducedRowRound = 1024;
inline constexpr int kReducedRowShift = 11;
inline constexpr uint32_t kReducedColumnRound = 16384;
inline constexpr int kReducedColumnShift = 15;

// A table of one instance per pair of reductions, entry 4 r + c from
// make.template operator()<8 >> r, 8 >> c>() (rows, columns).
template <typename T, typename Make>
constexpr std::array<T, 16> BySizes(Make make) {
    return [&]<int... i>(std::integer_sequence<int, i...>) {
        return std::array<T, 16>{make.template operator()<(8 >> (i / 4)), (8 >> (i % 4))>()...};
    }
    (std::make_integer_sequence<int, 16>{});
}

// The entry of a BySizes table for the reductions (0 to 3 each).
inline int SizeIndex(int rowReduction, int columnReduction) {
    return 4 * (rowReduction & 3) + (columnReduction & 3);
}
