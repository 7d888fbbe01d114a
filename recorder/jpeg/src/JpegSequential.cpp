// CJpegDecoder: sequential Huffman decoding of one MCU row, and restart markers.
#include <emmintrin.h>

#include "JpegBitReaders.h"

namespace {
uint16_t Low16Product(int a, int b) {
    return static_cast<uint16_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Only the positions below the old bound can hold values of the previous block in this buffer:
// a few of them are cleared one by one, more with the whole block in vector stores.
void ClearOldCoefficients(int16_t* coef, int bound) {
    if (bound > 6) {
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 64; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(coef + i), zero);
        return;
    }
    for (int k = 1; k < bound; ++k) coef[JpegZigZag[k]] = 0;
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
            ClearOldCoefficients(coef, BlockMaxZag[j]);
            const int16_t* quant = QuantTables[CompQuant[c]];
            const JpegHuffTable* acTable = HuffTables[CompAcTable[c]];

            const int dcSize = reader.SymbolWithValue(HuffTables[CompDcTable[c]], 0xFF, value);
            if (dcSize > 16) Terminate(JpegDecodeError::CorruptData);
            // The predictor wraps on hostile data instead of overflowing.
            LastDc[c] = static_cast<int32_t>(static_cast<uint32_t>(LastDc[c]) +
                                             static_cast<uint32_t>(value));
            coef[0] = static_cast<int16_t>(Unscaled ? static_cast<uint16_t>(LastDc[c])
                                                    : Low16Product(quant[0], LastDc[c]));

            int k = 1;
            while (k < 64) {
                const int ac = reader.SymbolWithValue(acTable, 15, value);
                const int run = ac >> 4;
                const int size = ac & 15;
                if (size != 0) {
                    k += run;
                    if (k > 63) Terminate(JpegDecodeError::CorruptData);
                    coef[JpegZigZag[k]] = static_cast<int16_t>(
                        Unscaled ? static_cast<uint16_t>(value) : Low16Product(quant[k], value));
                    ++k;
                } else if (run == 15) {
                    if (k + 15 > 63) Terminate(JpegDecodeError::CorruptData);
                    k += 16;
                } else {
                    break; // EOB; runs 1-14 with size 0 end the block too
                }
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
