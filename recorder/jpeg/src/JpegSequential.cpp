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
    int value = 0;
    int j = 0;
    for (int m = 0; m < McusPerRow; ++m) {
        if (RestartInterval != 0 && RestartsLeft == 0) {
            reader.Save();
            ProcessRestart();
            reader.Load();
        }
        for (int b = 0; b < BlocksPerMcu; ++b, ++j) {
            const int c = McuBlockComp[b];
            int16_t* coef = BlockSeg[j];
            ClearCoefficients(coef);
            const int16_t* quant = QuantTables[CompQuant[c]];
            const JpegHuffTable* acTable = HuffTables[CompAcTable[c]];

            const int dcSize = reader.SymbolWithValue(HuffTables[CompDcTable[c]], 0xFF, value);
            if (dcSize > 16) Terminate(JpegDecodeError::CorruptData);
            // The predictor wraps on hostile data instead of overflowing.
            LastDc[c] = static_cast<int32_t>(static_cast<uint32_t>(LastDc[c]) +
                                             static_cast<uint32_t>(value));
            coef[0] = static_cast<int16_t>(Unscaled ? static_cast<uint16_t>(LastDc[c])
                                                    : Low16Product(quant[0], LastDc[c]));

            // Sixteen zeros store a zero at the last of them: a position still clear.
            int k = 1;
            while (k < 64) {
                const int advance = reader.CoefficientStep(acTable, value);
                const int next = k + advance;
                if (next > 63) {
                    if (advance == JpegEndOfBlock) break; // EOB; runs 1-14 with size 0 too
                    Terminate(JpegDecodeError::CorruptData);
                }
                coef[JpegZigZag[next]] = static_cast<int16_t>(
                    Unscaled ? static_cast<uint16_t>(value) : Low16Product(quant[next], value));
                k = next + 1;
            }
            BlockMaxZag[j] = k;
        }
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
