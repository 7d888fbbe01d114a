// CJpegDecoder: progressive pictures. Every scan is decoded into per-component coefficient
// buffers inside Begin; DecodeLine then reads MCU rows back from them.
#include <emmintrin.h>

#include <bit>
#include <cstring>

#include "JpegBitReaders.h"

namespace {

// The inverse of JpegZigZag: zigzag position 2 is natural index 8, so entry 8 holds 2.
const std::array<uint8_t, 64> NaturalToZigzag = [] {
    std::array<uint8_t, 64> table{};
    for (size_t k = 0; k < 64; ++k)
        table[static_cast<size_t>(JpegZigZag[k])] = static_cast<uint8_t>(k);
    return table;
}();

// Zigzag positions first..last (1 <= first <= last <= 63) as bits.
uint64_t Band(int first, int last) {
    // The left shift clears the bits below first and the right shift those above last: Band(1, 5)
    // is 0x3E. The stated range keeps both shift counts below 64.
    return (~uint64_t{0} << first) & (~uint64_t{0} >> (63 - last));
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }
// Keeps the low 16 bits, so sums and products that leave the range wrap: 0x8000 becomes -32768.
int16_t Wrap(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
} // namespace

// Returns a bit for each nonzero coefficient, numbered by zigzag position; bit 0 is included, so
// callers that want AC alone must mask it off.
uint64_t JpegNonZeroZigzag(const int16_t* block) {
    const __m128i zero = _mm_setzero_si128();
    uint64_t zeroNatural = 0;
    for (int row = 0; row < 8; ++row) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * row));
        const __m128i isZero = _mm_cmpeq_epi16(values, zero);
        // Equal lanes are all ones, and packing with signed saturation keeps them as 0xFF bytes,
        // so movemask yields one bit per coefficient. Both halves hold the same row; 0xFF drops
        // the copy.
        const auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(isZero, isZero))) & 0xFF;
        zeroNatural |= uint64_t{bits} << (8 * row);
    }
    uint64_t natural = ~zeroNatural;
    uint64_t zigzag = 0;
    // One turn per nonzero coefficient, lowest natural index first; the last statement clears the
    // bit just moved.
    while (natural != 0) {
        zigzag |= uint64_t{1} << NaturalToZigzag[static_cast<size_t>(std::countr_zero(natural))];
        natural &= natural - 1;
    }
    return zigzag;
}

// An entry is one block's share: side 1 gives a lone DC value of 2 bytes, side 8 a block of 128
// bytes. Scans skip blocks without writing them and refine what is there, so entries have to start
// as zeros, which is left to Alloc.
CoefBuffer* CJpegDecoder::CreateCoefBuffer(int component, int entrySide) {
    auto* buffer = static_cast<CoefBuffer*>(Alloc(sizeof(CoefBuffer)));
    if (ComponentCount == 1) {
        // A lone component is never interleaved: its own blocks are all a scan can address,
        // whatever its sampling factors say.
        buffer->WidthBlocks = CeilDiv(Width, 8);
        buffer->HeightBlocks = CeilDiv(Height, 8);
    } else {
        // Counts whole MCUs, since an interleaved scan also codes the padding blocks past the
        // picture's edge: 10 MCUs with a factor of 2 give 20 blocks.
        buffer->WidthBlocks = CompHSamp[component] * MaxMcusPerRow;
        buffer->HeightBlocks = CompVSamp[component] * MaxMcusPerCol;
    }
    buffer->EntryWidth = entrySide;
    buffer->EntryHeight = entrySide;
    buffer->EntryBytes = entrySide * entrySide * 2;
    const size_t entries = CheckedProduct(static_cast<size_t>(buffer->WidthBlocks),
                                          static_cast<size_t>(buffer->HeightBlocks));
    buffer->Data = static_cast<unsigned char*>(
        Alloc(CheckedProduct(entries, static_cast<size_t>(buffer->EntryBytes))));
    return buffer;
}

// Entries lie row by row: in a buffer 20 blocks wide, block (3, 2) is entry 43. The range test
// covers both the scans and LoadCoefRow, whose positions come from sampling factors in the file.
[[gnu::always_inline]] inline int16_t* CJpegDecoder::CoefEntry(CoefBuffer* buffer, int x, int y) {
    if (x < 0 || y < 0 || x >= buffer->WidthBlocks || y >= buffer->HeightBlocks)
        Terminate(JpegDecodeError::BlockRange);
    const size_t index =
        static_cast<size_t>(y) * static_cast<size_t>(buffer->WidthBlocks) + static_cast<size_t>(x);
    return reinterpret_cast<int16_t*>(buffer->Data +
                                      index * static_cast<size_t>(buffer->EntryBytes));
}

void CJpegDecoder::InitProgressive() {
    if (ComponentCount == 4) Terminate(JpegDecodeError::ComponentCount);
    for (int c = 0; c < ComponentCount; ++c) {
        // DC and AC are kept apart, so position 0 of an AC entry is unused and LoadCoefRow puts
        // the DC value there.
        DcCoeffs[c] = CreateCoefBuffer(c, 1);
        AcCoeffs[c] = CreateCoefBuffer(c, 8);
    }
    // Later scans refine earlier ones, so no block is complete until EOI has been reached.
    while (DecodeProgressiveScan()) {}
    // At EOI: the geometry of one scan holding every component, for LoadCoefRow. Every
    // component must have its quantisation table, not only the scanned ones.
    ScanCompCount = ComponentCount;
    for (int c = 0; c < ComponentCount; ++c) ScanComps[c] = c;
    CheckQuantTables();
    SetupMcuOrder();
    // The tables in natural order, so LoadCoefRow dequantises a block with vector multiplies.
    for (int t = 0; t < 4; ++t)
        if (QuantTables[t] != nullptr && !UseMmxIdct)
            for (int k = 0; k < 64; ++k) NaturalQuant[t][JpegZigZag[k]] = QuantTables[t][k];
}

// Reads up to the next SOS and decodes that scan; false at EOI.
bool CJpegDecoder::DecodeProgressiveScan() {
    const int marker = ProcessMarkers();
    if (marker == 0xD9) return false;
    if (marker != 0xDA) Terminate(JpegDecodeError::StrayMarker);
    // Bounds the work: a few bytes of end-of-band runs can cover a whole picture, so file size
    // alone does not limit the time spent on scans.
    if (++ScanCount > MaxProgressiveScans) Terminate(JpegDecodeError::StrayMarker);
    StartScan();
    CheckProgressiveScan();
    // Two header fields choose the decoder: band start 0 means DC, and SuccessiveHigh 0 means a
    // first pass. Band 1 to 5 with high 2 and low 1 goes to DecodeAcRefine.
    if (SpectralStart == 0) {
        if (SuccessiveHigh == 0) {
            DecodeScan<&CJpegDecoder::DecodeDcFirst>();
        } else {
            DecodeScan<&CJpegDecoder::DecodeDcRefine>();
        }
    } else if (SuccessiveHigh == 0) {
        DecodeScan<&CJpegDecoder::DecodeAcFirst>();
    } else {
        DecodeScan<&CJpegDecoder::DecodeAcRefine>();
    }
    // The next call scans for markers with GetBits, which needs the marker reader back after
    // entropy-coded data.
    RestartMarkerReader();
    return true;
}

void CJpegDecoder::CheckProgressiveScan() {
    // The limit of 63 also keeps Band's shifts and the zigzag lookups in range.
    if (SpectralStart > SpectralEnd || SpectralEnd > 63)
        Terminate(JpegDecodeError::SpectralSelection);
    // DC has scans of its own, and an AC scan holds a single component, so one EobRun is enough.
    if (SpectralStart == 0 && SpectralEnd != 0) Terminate(JpegDecodeError::SpectralSelection);
    if (SpectralStart != 0 && ScanCompCount > 1) Terminate(JpegDecodeError::SpectralSelection);
    // A refinement adds exactly one bit: high 2 must come with low 1.
    if (SuccessiveHigh != 0 && SuccessiveLow != SuccessiveHigh - 1)
        Terminate(JpegDecodeError::SuccessiveApprox);
}

// One loop per kind of scan, so the block decoder is inlined and the reader stays in registers.
template <auto DecodeBlock>
void CJpegDecoder::DecodeScan() {
    // column and row locate the component's first block in the current MCU, in blocks; h and v
    // step inside the MCU.
    int column[4] = {};
    int row[4] = {};
    const bool single = ScanCompCount == 1;
    JpegFastReader reader(*this, 2);
    for (int my = 0; my < McusPerCol; ++my) {
        for (int& x : column) x = 0;
        for (int mx = 0; mx < McusPerRow; ++mx) {
            if (RestartInterval != 0 && RestartsLeft == 0) {
                // ProcessRestart works on the decoder's own fields, so the reader's local state is
                // written back before it and fetched again after it.
                reader.Save();
                ProcessRestart();
                reader.Load();
            }
            int h = 0;
            int v = 0;
            for (int b = 0; b < BlocksPerMcu; ++b) {
                const int c = McuBlockComp[b];
                (this->*DecodeBlock)(reader, c, column[c] + h, row[c] + v);
                // A scan of one component goes block by block. Otherwise factors 2 and 2 visit
                // (0,0), (1,0), (0,1), (1,1), then column moves on by 2; h and v are back at 0 for
                // the next component.
                if (single) {
                    ++column[c];
                } else if (++h == CompHSamp[c]) {
                    h = 0;
                    if (++v == CompVSamp[c]) {
                        v = 0;
                        column[c] += CompHSamp[c];
                    }
                }
            }
            --RestartsLeft;
        }
        for (int i = 0; i < ScanCompCount; ++i)
            row[ScanComps[i]] += single ? 1 : CompVSamp[ScanComps[i]];
    }
    // Hands the final read position back to the decoder, for RestartMarkerReader.
    reader.Save();
}

[[gnu::always_inline]] inline void CJpegDecoder::DecodeDcFirst(JpegFastReader& reader, int c, int x,
                                                               int y) {
    int16_t* entry = CoefEntry(DcCoeffs[c], x, y);
    int diff = 0;
    // The mask 0xFF makes the whole symbol the size; AC symbols keep it in the low four bits.
    const int size = reader.SymbolWithValue(HuffTables[CompDcTable[c]], 0xFF, diff);
    if (size > 16) Terminate(JpegDecodeError::CorruptData);
    // The predictor is kept unshifted and added unsigned, so it wraps. With LastDc 5, diff -2 and
    // SuccessiveLow 1 it becomes 3 and 6 is stored.
    LastDc[c] =
        static_cast<int32_t>(static_cast<uint32_t>(LastDc[c]) + static_cast<uint32_t>(diff));
    *entry = Wrap(static_cast<uint32_t>(static_cast<uint16_t>(LastDc[c])) << SuccessiveLow);
}

[[gnu::always_inline]] inline void CJpegDecoder::DecodeDcRefine(JpegFastReader& reader, int c,
                                                                int x, int y) {
    // The scan has one bit per block, and a 0 leaves the value alone. Setting the bit also suits
    // negative values, which were shifted in two's complement: -6 with bit 0 set is -5.
    if (reader.Take(1) == 0) return;
    int16_t* entry = CoefEntry(DcCoeffs[c], x, y);
    *entry = Wrap(static_cast<uint16_t>(*entry) | (1u << SuccessiveLow));
}

[[gnu::always_inline]] inline void CJpegDecoder::DecodeAcFirst(JpegFastReader& reader, int c, int x,
                                                               int y) {
    // Blocks inside an end-of-band run have no bits in the stream.
    if (EobRun > 0) {
        --EobRun;
        return;
    }
    int16_t* entry = CoefEntry(AcCoeffs[c], x, y);
    const JpegHuffTable* table = HuffTables[CompAcTable[c]];
    for (int k = SpectralStart; k <= SpectralEnd; ++k) {
        int value = 0;
        const int symbol = reader.SymbolWithValue(table, 15, value);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size != 0) {
            // Skips the zeros of the run: symbol 0x32 at k = 5 stores at 8 and the loop goes on at
            // 9. The test against 63 keeps the zigzag lookup in its table.
            k += run;
            if (k > 63) Terminate(JpegDecodeError::CorruptData);
            entry[JpegZigZag[k]] = Wrap(static_cast<uint32_t>(value) << SuccessiveLow);
        } else if (run == 15) {
            // Sixteen zeros: 15 here and one more from the loop's own step.
            k += 15;
            if (k > 63) Terminate(JpegDecodeError::CorruptData);
        } else {
            // Run length n stands for 2^n blocks plus n extra bits: n = 3 gives 8 to 15.
            EobRun = 1 << run;
            if (run > 0) EobRun += reader.Take(run);
            --EobRun; // this block is the first of the run
            return;
        }
    }
}

// A correction bit for a coefficient already nonzero in an AC refinement scan.
[[gnu::always_inline]] inline void CJpegDecoder::RefineNonZero(JpegFastReader& reader,
                                                               int16_t* entry, int zigzagPos) {
    int16_t& a = entry[JpegZigZag[zigzagPos]];
    if (reader.Take(1) == 0) return;
    const uint32_t p1 = 1u << SuccessiveLow;
    // A coefficient that already has this bit stays as it is. Otherwise it moves away from zero:
    // with p1 = 1, 6 becomes 7 and -6 becomes -7.
    if ((static_cast<uint32_t>(static_cast<uint16_t>(a)) & p1) != 0) return;
    a = Wrap(a >= 0 ? static_cast<uint32_t>(a) + p1 : static_cast<uint32_t>(a) - p1);
}

[[gnu::always_inline]] inline void CJpegDecoder::DecodeAcRefine(JpegFastReader& reader, int c,
                                                                int x, int y) {
    int16_t* entry = CoefEntry(AcCoeffs[c], x, y);
    const JpegHuffTable* table = HuffTables[CompAcTable[c]];
    const int16_t p1 = Wrap(1u << SuccessiveLow);
    const int16_t m1 = Wrap(~0u << SuccessiveLow);
    int k = SpectralStart;
    // Inside an end-of-band run there are no symbols, just the correction bits handled below.
    if (EobRun == 0) {
        while (k <= SpectralEnd) {
            const int symbol = reader.Symbol(table);
            int run = symbol >> 4;
            const int size = symbol & 15;
            int16_t value = 0;
            if (size != 0) {
                if (size != 1) Terminate(JpegDecodeError::CorruptData);
                // The sign bit precedes the correction bits of the coefficients passed over, so it
                // must be read before the walk.
                value = reader.Take(1) ? p1 : m1;
            } else if (run < 15) {
                EobRun = 1 << run;
                if (run > 0) EobRun += reader.Take(run);
                break;
            }
            // Nonzero coefficients take a correction bit and do not count towards the run. With
            // run 2 and only position 6 nonzero, a walk from 5 passes 5, 6 and 7 and stops at 8.
            while (k <= SpectralEnd) {
                if (entry[JpegZigZag[k]] != 0) {
                    RefineNonZero(reader, entry, k);
                } else if (--run < 0) {
                    break;
                }
                ++k;
            }
            // Value is 0 for a run of sixteen zeros, which just steps on. The walk can also end
            // past the band, at 64 when the band ends at 63, hence the second test.
            if (value != 0 && k < 64) entry[JpegZigZag[k]] = value;
            ++k;
        }
    }
    if (EobRun > 0) {
        // Correction bits for the nonzero coefficients left in the band, found all at once (a
        // correction never makes a coefficient zero).
        uint64_t pending = k <= SpectralEnd ? JpegNonZeroZigzag(entry) & Band(k, SpectralEnd) : 0;
        // Lowest zigzag position first, because that is the order of the correction bits in the
        // stream.
        while (pending != 0) {
            RefineNonZero(reader, entry, std::countr_zero(pending));
            pending &= pending - 1;
        }
        --EobRun;
    }
}

// The block is in natural order and quant in zigzag order. Trailing zeros are trimmed first, and
// products wrap to 16 bits as in the SSE2 version.
void JpegDequantiseScalar(int16_t* block, const int16_t* quant) {
    int last = 63;
    while (last > 0 && block[JpegZigZag[last]] == 0) --last;
    for (int k = 0; k <= last; ++k) {
        int16_t& coef = block[JpegZigZag[k]];
        if (coef != 0) coef = Wrap(static_cast<uint32_t>(coef) * static_cast<uint32_t>(quant[k]));
    }
}

// Merges DC into the AC entry, multiplies unless naturalQuant is null, and returns true if all AC
// results are zero. The test follows the multiply, so a product that wraps to 0 counts as zero.
bool JpegLoadBlockSse2(const int16_t* ac, int16_t dc, const int16_t* naturalQuant, int16_t* block) {
    // Lane 0 of the AC entry is not an AC coefficient: it is left out of the zero test.
    __m128i any = _mm_setzero_si128();
    // Arguments run from the highest lane down, so the final 0 is lane 0.
    const __m128i notDc = _mm_set_epi16(-1, -1, -1, -1, -1, -1, -1, 0);
    for (int row = 0; row < 8; ++row) {
        __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ac + 8 * row));
        if (row == 0)
            values = _mm_or_si128(_mm_and_si128(values, notDc),
                                  _mm_cvtsi32_si128(static_cast<uint16_t>(dc)));
        if (naturalQuant != nullptr)
            values = _mm_mullo_epi16(
                values, _mm_loadu_si128(reinterpret_cast<const __m128i*>(naturalQuant + 8 * row)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * row), values);
        any = _mm_or_si128(any, row == 0 ? _mm_and_si128(values, notDc) : values);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// Fills the blocks of one MCU row in the same order as DecodeScan. BlockYMcu carries the vertical
// position from one call to the next, so rows come out top to bottom.
void CJpegDecoder::LoadCoefRow() {
    int column[4] = {};
    int j = 0;
    const bool single = ScanCompCount == 1;
    const bool simd = JpegUseSse2();
    for (int m = 0; m < McusPerRow; ++m) {
        int h = 0;
        int v = 0;
        for (int b = 0; b < BlocksPerMcu; ++b, ++j) {
            const int c = McuBlockComp[b];
            const int x = column[c] + h;
            const int y = BlockYMcu[c] + v;
            const int16_t* ac = CoefEntry(AcCoeffs[c], x, y);
            const int16_t* dc = CoefEntry(DcCoeffs[c], x, y);
            int16_t* block = BlockSeg[j];
            if (simd) {
                const bool dcOnly = JpegLoadBlockSse2(
                    ac, *dc, UseMmxIdct ? nullptr : NaturalQuant[CompQuant[c]], block);
                // 1 says that nothing but DC is set; any other block is reported as full, without
                // looking for its last coefficient.
                BlockMaxZag[j] = dcOnly ? 1 : 64;
            } else {
                std::memcpy(block, ac, 128);
                block[0] = *dc;
                if (!UseMmxIdct) JpegDequantiseScalar(block, QuantTables[CompQuant[c]]);
                BlockMaxZag[j] =
                    64; // the switch may have changed since this slot last held a block
            }
            if (single) {
                ++column[c];
            } else if (++h == CompHSamp[c]) {
                h = 0;
                if (++v == CompVSamp[c]) {
                    v = 0;
                    column[c] += CompHSamp[c];
                }
            }
        }
    }
    // ScanComps lists the components in frame order by now, so c can index directly.
    for (int c = 0; c < ComponentCount; ++c) BlockYMcu[c] += single ? 1 : CompVSamp[c];
}
