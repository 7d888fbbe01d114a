#pragma once
// Private pieces shared by the stage files of CJpegDecoder.
#include <array>
#include <cstdint>

#include "ReducedPlaceRow.h"
#include "platform/SimdSwitch.h"

// The bits the lookahead tables of a Huffman table index: the first bits of the stream.
constexpr int JpegLookBits = 10;
// The advance of an AC step that ends the block: past any position a coefficient can take.
constexpr int JpegEndOfBlock = 64;

// A built Huffman decoding table of one slot: 8-bit lookup, code sizes per symbol and the tree
// for longer codes (node n has the entry for a following 1 bit at -n-1, for a 0 bit at -n).
// The lookahead tables hold what that decode gives for the first JpegLookBits bits, so most
// symbols take one load.
struct JpegHuffTable {
    int32_t Lookup[256];
    uint8_t CodeSize[256];
    int32_t Tree[512];
    // symbol | bits taken << 8; -1 where the tree needs bits past the lookahead.
    int16_t Fast[1 << JpegLookBits];
    // value << 8 | bits taken, for a symbol whose magnitude bits lie in the lookahead too
    // (size: the symbol of a DC table, its low 4 bits in an AC table); 0 where they do not.
    int32_t FastValue[1 << JpegLookBits];
    // AC tables: the whole step through a block's coefficients where the lookahead holds it,
    // value << 16 | advance << 8 | bits taken (advance: the run before a coefficient, 15 for
    // sixteen zeros, JpegEndOfBlock for the end of the block); 0 where it does not.
    int32_t Step[1 << JpegLookBits];
    // The DHT contents the table was built from: progressive scans that keep them skip the rebuild.
    uint8_t SourceCounts[17];
    uint8_t SourceSymbols[256];
    bool Built;
};

// The symbol the 8-bit lookup and the tree give for the next 16 bits of the stream (first bit
// in bit 15), and the bits it takes. Codes that no symbol owns give symbol 0: through the
// lookup with the code size of symbol 0, through the tree with the bits walked.
inline int JpegTreeSymbol(const JpegHuffTable* table, int peek16, int* length) {
    int e = table->Lookup[peek16 >> 8];
    if (e >= 0) {
        *length = table->CodeSize[e];
        return e;
    }
    int steps = 0;
    while (e < 0 && steps < 8) {
        const int bit = (peek16 >> (7 - steps)) & 1;
        e = table->Tree[bit ? -e - 1 : -e];
        ++steps;
    }
    *length = 8 + steps;
    return e < 0 ? 0 : e;
}

// The advance of an AC symbol's step: its run before a coefficient (size not 0), 15 for
// sixteen zeros (F0), the end of the block for the other sizes of 0.
inline int JpegAcAdvance(int symbol) {
    const int run = symbol >> 4;
    if ((symbol & 15) != 0 || run == 15) return run;
    return JpegEndOfBlock;
}

// Fills Fast, FastValue and (AC) Step from the lookup, the code sizes and the tree.
void BuildHuffmanLookahead(JpegHuffTable* table, bool ac);

// The coefficients of one component in a progressive picture: one DC value or one 8 x 8 block
// per entry, row-major by block row.
struct CoefBuffer {
    unsigned char* Data;
    int32_t WidthBlocks;
    int32_t HeightBlocks;
    int32_t EntryWidth;
    int32_t EntryHeight;
    int32_t EntryBytes;
};

// Thrown by the error exit after it has stored the code and released everything; caught by
// the public operation that is running, so it never leaves the decoder.
struct JpegExit {};

// ITU-T T.81 Figure A.6: natural (row-major) index of the k-th coefficient in zigzag order.
// Defined here, each file its own copy, so the entropy loops reach it without an indirection.
constexpr std::array<int32_t, 64> JpegZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Constant tables (jpeg_tables.cpp).
extern const std::array<uint16_t, 64> JpegAanScales; // AAN factors x 16384, natural order
extern const std::array<int32_t, 17> JpegExtendThresholds;
extern const std::array<uint8_t, 768> JpegRangeLimit; // index v + 256 gives v clamped to 0-255

// The 16-bit fast transform: the scalar code defines the samples, the SSE2 one reproduces them.
void IdctMmxScalar(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                   int column);
void IdctMmxSse2(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                 int column);
// IdctInt with SSE2, giving the same samples; the block is only read.
void IdctIntSse2(const int16_t* block, unsigned char* out);
// IdctMmx and IdctInt with AVX2 on two blocks at once (a and b), each written as 64 contiguous
// samples; the same samples as the scalar transforms.
void IdctMmxAvx2Pair(const int16_t* coefA, const int16_t* quantA, const int16_t* coefB,
                     const int16_t* quantB, unsigned char* outA, unsigned char* outB);
void IdctIntAvx2Pair(const int16_t* blockA, const int16_t* blockB, unsigned char* outA,
                     unsigned char* outB);
// IdctInt of a block whose AC coefficients are all zero, written as 64 contiguous samples.
void IdctIntDcOnly(int16_t dc, unsigned char* samples);
// IdctMmx of a block whose AC coefficients are all zero, written as 64 contiguous samples.
void IdctMmxDcOnly(int16_t dc, int16_t quant, unsigned char* samples);

// The reduced transforms of a dequantised natural-order block (the integer path's input): 8 >>
// rowReduction rows of 8 >> columnReduction samples (reductions 0 to 3, not both 0), row i at
// out + i * stride. Each sample is the mean of the full-size samples it stands for, within
// rounding. The scalar code defines the samples; the SSSE3 form gives the same, and its sparse
// form the same for blocks whose coefficients all lie in the top left 4 x 4.
using ReducedIdct = void (*)(const int16_t* block, unsigned char* out, int stride);
ReducedIdct IdctReducedScalarFor(int rowReduction, int columnReduction);
ReducedIdct IdctReducedSsse3For(int rowReduction, int columnReduction, bool sparse);
// With AVX2, two blocks of the same sizes at once (a to outA, b to outB); none without AVX2.
using ReducedIdctPair = void (*)(const int16_t* a, const int16_t* b, unsigned char* outA,
                                 unsigned char* outB, int stride);
ReducedIdctPair IdctReducedPairFor(int rowReduction, int columnReduction, bool sparse);
ReducedIdctPair IdctReducedAvx2PairFor(int rowReduction, int columnReduction, bool sparse);
// The sample the reduced transforms give everywhere for a block whose AC coefficients are all zero.
unsigned char IdctReducedDcOnly(int16_t dc);
// The run for a place's blocks of these reductions at the SIMD level in use, the same samples as
// the scalar transforms. Reductions 0 and 0 give IdctInt's runs (64 contiguous samples a block).
ReducedRun ReducedRunFor(int rowReduction, int columnReduction);
// The SIMD runs of reduced sizes (pairs of blocks with AVX2).
ReducedRun IdctReducedSsse3RunFor(int rowReduction, int columnReduction);
ReducedRun IdctReducedAvx2RunFor(int rowReduction, int columnReduction);

// One or two lines of an MCU row to colour: where the samples of those lines lie in each MCU,
// and where the lines go.
struct ColourRowJob {
    const unsigned char* samples; // the first MCU
    int mcus;                     // MCUs to write
    int mcuBytes;
    int luma[4];     // per line, the left (and right) 8 luma samples
    int cb, cr;      // the 8 chroma samples the lines share
    int lumaPerLine; // 2 when each chroma sample serves two neighbouring pixels
    int lines;       // 1 or 2
    bool grey;
    unsigned char* out[2];
    bool redFirst = false; // packed 3-byte pixels as R, G, B instead of B, G, R
    // Two lines (3-byte pixels only), out[1]'s the next line of each block: its samples lie 8
    // bytes after out[0]'s, with chroma of its own.
    bool stacked = false;
};
// The job for line y (and y + 1 when the two share chroma, or with pair when the layout has one
// block per component) of a layout (CJpegDecoder::ScanType); samples, mcus and out are left for
// the caller.
ColourRowJob ColourRowLayout(int scanType, int y, bool pair = false);
// The colour steps with SIMD, the same bytes as the scalar converters: R, G, B, 0 lines with
// SSE2 (32 or 64 bytes per MCU; not grey), and with SSSE3 B, G, R lines as the scalar lines
// repacked (24 or 48 bytes per MCU, writing nothing beyond them).
void RgbxRowsSse2(const ColourRowJob& job);
void BgrRowsSsse3(const ColourRowJob& job);
// The same with AVX2, two MCUs or two stacked lines at a time.
void RgbxRowsAvx2(const ColourRowJob& job);
void BgrRowsAvx2(const ColourRowJob& job);
// The decoder's choice of SIMD routines; CJpegDecoder::ForceScalar sets it to the plain code.
const platform::SimdSwitch& JpegSimd();

// Bit k set where the coefficient at zigzag position k of the natural-order block is nonzero
// (SSE2 compares).
uint64_t JpegNonZeroZigzag(const int16_t* block);
// Dequantises a natural-order block for IdctInt with a zigzag-order table, each product cut
// to 16 bits.
void JpegDequantiseScalar(int16_t* block, const int16_t* quant);
// A progressive block out of its coefficient buffers: the AC entry with the DC in place,
// multiplied by a natural-order table when one is given, the same coefficients as a copy
// followed by JpegDequantiseScalar (with the same table in zigzag order). True when every AC
// coefficient is zero.
bool JpegLoadBlockSse2(const int16_t* ac, int16_t dc, const int16_t* naturalQuant, int16_t* block);
// True unless CJpegDecoder::ForceScalar asked for the plain code.
bool JpegUseSse2();

// T.81 Figure F.12: a value of magnitude category size from its size raw bits.
// Without a branch: below the threshold the value is bits - 2^size + 1 (size 0 gives 0).
inline int JpegExtend(int bits, int size) {
    const int below = (bits - JpegExtendThresholds[size]) >> 31; // -1 below the threshold, else 0
    return bits + (below & (1 - (1 << size)));
}
