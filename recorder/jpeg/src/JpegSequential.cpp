// CJpegDecoder: sequential Huffman decoding of one MCU row, and restart markers.
#include <emmintrin.h>

#include "JpegBitReaders.h"

namespace {
uint16_t Low16Product(int a, int b) {
    return static_cast<uint16_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The whole block in vector stores, whatever the previous block left: choosing by how many
// positions it used cost more in mispredicted branches than the stores.
void ClearCoefficients(int16_t* coef) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(coef + i), zero);
}
} // namespace

// IdctMmx dequantises itself: its coefficients are stored unscaled.
void CJpegDecoder::DecodeNextRow() {
    if (UseMmxIdct) {
        DecodeRow<true>();
    } else {
        DecodeRow<false>();
    }
}

void CJpegDecoder::DecodeNextRowMmx() {
    DecodeNextRow();
    EndMmx();
}

template <bool Unscaled>
void CJpegDecoder::DecodeRow() {
    JpegFastReader reader(*this, UseMmxBits ? 6 : 2);
    // What each block of an MCU decodes with, looked up once a row instead of once a block.
    struct BlockCoding {
        const JpegHuffTable* dc;
        const JpegHuffTable* ac;
        const int16_t* quant;
        int32_t* lastDc;
    };
    BlockCoding coding[MaxMcuBlocks];
    for (int b = 0; b < BlocksPerMcu; ++b) {
        const int c = McuBlockComp[b];
        coding[b] = {HuffTables[CompDcTable[c]], HuffTables[CompAcTable[c]],
                     QuantTables[CompQuant[c]], &LastDc[c]};
    }
    auto store = [](int16_t* coef, const int16_t* quant, int position, int value) {
        coef[JpegZigZag[position]] = static_cast<int16_t>(
            Unscaled ? static_cast<uint16_t>(value) : Low16Product(quant[position], value));
    };
    // The zigzag position after the block's last coefficient.
    auto decodeBlock = [&](const BlockCoding& code, int16_t* coef) {
        ClearCoefficients(coef);
        int value = 0;
        const int dcSize = reader.SymbolWithValue(code.dc, 0xFF, value);
        if (dcSize > 16) Terminate(JpegDecodeError::CorruptData);
        // The predictor wraps on hostile data instead of overflowing.
        *code.lastDc = static_cast<int32_t>(static_cast<uint32_t>(*code.lastDc) +
                                            static_cast<uint32_t>(value));
        coef[0] = static_cast<int16_t>(Unscaled ? static_cast<uint16_t>(*code.lastDc)
                                                : Low16Product(code.quant[0], *code.lastDc));
        // Sixteen zeros store a zero at the last of them: a position still clear. One test a
        // step finds both ends of the block: the last position and the steps past it.
        int k = 1;
        for (;;) {
            const int advance = reader.CoefficientStep(code.ac, value);
            const int next = k + advance;
            if (next >= 63) {
                if (next == 63) {
                    store(coef, code.quant, next, value);
                    return 64;
                }
                if (advance == JpegEndOfBlock) return k; // EOB; runs 1-14 with size 0 too
                Terminate(JpegDecodeError::CorruptData);
            }
            store(coef, code.quant, next, value);
            k = next + 1;
        }
    };
    int j = 0;
    for (int m = 0; m < McusPerRow; ++m) {
        if (RestartInterval != 0 && RestartsLeft == 0) {
            reader.Save();
            ProcessRestart();
            reader.Load();
        }
        for (int b = 0; b < BlocksPerMcu; ++b, ++j)
            BlockMaxZag[j] = decodeBlock(coding[b], BlockSeg[j]);
        --RestartsLeft;
    }
    reader.Save();
}

void CJpegDecoder::ProcessRestart() {
    // One budget for the bytes before the first FF and the fill bytes after it.
    int budget = 1536;
    int byte = GetByte();
    while (byte != 0xFF) {
        if (--budget == 0) Terminate(JpegDecodeError::RestartMarker);
        byte = GetByte();
    }
    byte = GetByte();
    while (byte == 0xFF) {
        if (--budget == 0) Terminate(JpegDecodeError::RestartMarker);
        byte = GetByte();
    }
    if (byte != 0xD0 + NextRestartNum) Terminate(JpegDecodeError::RestartMarker);
    for (int c = 0; c < ComponentCount; ++c) LastDc[c] = 0;
    RestartsLeft = RestartInterval;
    NextRestartNum = (NextRestartNum + 1) % 8;
    EobRun = 0;
    if (UseMmxBits) {
        PrimeMmxWindow();
    } else {
        PrimeEntropyWindow();
    }
}
