// CJpegDecoder: the inverse DCT of one MCU row, and IdctInt, the accurate integer transform
// (rows first into 16-bit storage, then columns; 13-bit constants).
#include <algorithm>
#include <cstring>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

namespace {
platform::SimdSwitch g_simd;

// IdctInt computes in 32-bit wrapping arithmetic; unsigned keeps the wrap defined.
using Acc = uint32_t;
Acc Val(int16_t v) { return static_cast<Acc>(static_cast<int32_t>(v)); }
Acc K(int32_t c) { return static_cast<Acc>(c); }
int32_t Descale(Acc value, Acc round, int shift) {
    return static_cast<int32_t>(value + round) >> shift;
}

// The Loeffler-Ligtenberg-Moschytz butterfly on x0..x7; out gets the 8 undescaled sums in
// output order (p10 + q3, p11 + q2, ..., p10 - q3).
void IntButterfly(const int16_t x[8], Acc out[8]) {
    const Acc z1e = (Val(x[2]) + Val(x[6])) * K(4433);
    const Acc p2 = z1e - Val(x[6]) * K(15137);
    const Acc p3 = z1e + Val(x[2]) * K(6270);
    const Acc p0 = (Val(x[0]) + Val(x[4])) * K(8192);
    const Acc p1 = (Val(x[0]) - Val(x[4])) * K(8192);
    const Acc p10 = p0 + p3;
    const Acc p13 = p0 - p3;
    const Acc p11 = p1 + p2;
    const Acc p12 = p1 - p2;

    Acc q0 = Val(x[7]);
    Acc q1 = Val(x[5]);
    Acc q2 = Val(x[3]);
    Acc q3 = Val(x[1]);
    Acc z1 = q0 + q3;
    Acc z2 = q1 + q2;
    Acc z3 = q0 + q2;
    Acc z4 = q1 + q3;
    const Acc z5 = (z3 + z4) * K(9633);
    q0 *= K(2446);
    q1 *= K(16819);
    q2 *= K(25172);
    q3 *= K(12299);
    z1 *= K(-7373);
    z2 *= K(-20995);
    z3 = z3 * K(-16069) + z5;
    z4 = z4 * K(-3196) + z5;
    q0 += z1 + z3;
    q1 += z2 + z4;
    q2 += z2 + z3;
    q3 += z1 + z4;

    out[0] = p10 + q3;
    out[1] = p11 + q2;
    out[2] = p12 + q1;
    out[3] = p13 + q0;
    out[4] = p13 - q0;
    out[5] = p12 - q1;
    out[6] = p11 - q2;
    out[7] = p10 - q3;
}

bool AcZero(const int16_t x[8]) {
    for (int i = 1; i < 8; ++i)
        if (x[i] != 0) return false;
    return true;
}

unsigned char Sample(int32_t value) {
    return static_cast<unsigned char>(std::clamp(value + 128, 0, 255));
}
} // namespace

// What IdctMmx gives for a block whose AC coefficients are all zero: every butterfly passes
// the dequantised DC through unchanged, so all 64 samples are (x0 >> 5) + 128, clamped.
void IdctMmxDcOnly(int16_t dc, int16_t quant, unsigned char* samples) {
    const int16_t x0 = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint32_t>(dc) * static_cast<uint32_t>(quant)));
    std::memset(samples, std::clamp((x0 >> 5) + 128, 0, 255), 64);
}

// What IdctInt gives for a block whose AC coefficients are all zero: the row pass leaves the
// DC times 4 (cut to 16 bits) in the first row, the column pass (x0 + 16) >> 5 everywhere.
void IdctIntDcOnly(int16_t dc, unsigned char* samples) {
    const int16_t x0 = static_cast<int16_t>(static_cast<uint16_t>(Val(dc) * 4));
    std::memset(samples, Sample(Descale(Val(x0), 16, 5)), 64);
}

void CJpegDecoder::ForceScalar(bool scalar) { g_simd.ForceScalar(scalar); }

const platform::SimdSwitch& JpegSimd() { return g_simd; }

bool JpegUseSse2() { return g_simd.UseSse2(); }

void CJpegDecoder::IdctMmx(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                           int column) {
    if (!JpegUseSse2()) {
        IdctMmxScalar(coef, quant, rows, column);
    } else {
        IdctMmxSse2(coef, quant, rows, column);
    }
}

void CJpegDecoder::IdctInt(int16_t* block, unsigned char* out) {
    Acc sums[8];
    for (int u = 0; u < 8; ++u) {
        int16_t* row = block + 8 * u;
        if (AcZero(row)) {
            const int16_t dc = static_cast<int16_t>(static_cast<uint16_t>(Val(row[0]) * 4));
            std::fill(row, row + 8, dc);
            continue;
        }
        IntButterfly(row, sums);
        for (int v = 0; v < 8; ++v)
            row[v] = static_cast<int16_t>(static_cast<uint16_t>(Descale(sums[v], 1024, 11)));
    }
    for (int v = 0; v < 8; ++v) {
        int16_t x[8];
        for (int u = 0; u < 8; ++u) x[u] = block[8 * u + v];
        if (AcZero(x)) {
            const unsigned char s = Sample(Descale(Val(x[0]), 16, 5));
            for (int u = 0; u < 8; ++u) out[8 * u + v] = s;
            continue;
        }
        IntButterfly(x, sums);
        for (int u = 0; u < 8; ++u) out[8 * u + v] = Sample(Descale(sums[u], 131072, 18));
    }
}

namespace {
// AVX2 transforms blocks two at a time: a block waits here for its partner.
struct PendingBlock {
    const int16_t* coef = nullptr;
    const int16_t* quant = nullptr;
    unsigned char* samples = nullptr;
};
} // namespace

void CJpegDecoder::TransformRow() {
    const bool avx2 = JpegSimd().UseAvx2();
    PendingBlock pending;
    if (UseMmxIdct) {
        int j = 0;
        for (int m = 0; m < McusPerRow; ++m) {
            for (int b = 0; b < BlocksPerMcu; ++b, ++j) {
                unsigned char* samples = SampleBuf + 64 * j;
                const int16_t* quant = QuantTables[CompQuant[McuBlockComp[b]]];
                if (BlockMaxZag[j] == 1) { // only the DC is present
                    IdctMmxDcOnly(BlockSeg[j][0], quant[0], samples);
                } else if (!avx2) {
                    unsigned char* const rows[8] = {samples,      samples + 8,  samples + 16,
                                                    samples + 24, samples + 32, samples + 40,
                                                    samples + 48, samples + 56};
                    IdctMmx(BlockSeg[j], quant, rows, 0);
                } else if (pending.coef == nullptr) {
                    pending = {BlockSeg[j], quant, samples};
                } else {
                    IdctMmxAvx2Pair(pending.coef, pending.quant, BlockSeg[j], quant,
                                    pending.samples, samples);
                    pending = {};
                }
            }
        }
        if (pending.coef != nullptr) {
            unsigned char* s = pending.samples;
            unsigned char* const rows[8] = {s,      s + 8,  s + 16, s + 24,
                                            s + 32, s + 40, s + 48, s + 56};
            IdctMmx(pending.coef, pending.quant, rows, 0);
        }
        EndMmx();
        return;
    }
    if (JpegUseSse2()) {
        for (int j = 0; j < MaxBlocksPerRow; ++j) {
            unsigned char* samples = SampleBuf + 64 * j;
            if (BlockMaxZag[j] == 1) {
                IdctIntDcOnly(BlockSeg[j][0], samples);
            } else if (!avx2) {
                IdctIntSse2(BlockSeg[j], samples);
            } else if (pending.coef == nullptr) {
                pending = {BlockSeg[j], nullptr, samples};
            } else {
                IdctIntAvx2Pair(pending.coef, BlockSeg[j], pending.samples, samples);
                pending = {};
            }
        }
        if (pending.coef != nullptr) IdctIntSse2(pending.coef, pending.samples);
        return;
    }
    // The copy keeps the block buffer intact for the lazy clearing of the entropy decoder.
    for (int j = 0; j < MaxBlocksPerRow; ++j) {
        std::memcpy(TempBlock, BlockSeg[j], sizeof(TempBlock));
        IdctInt(TempBlock, SampleBuf + 64 * j);
    }
}
