// CJpegDecoder: start of image, the marker scan, SOF, SOS, DHT, DQT, DRI and the Huffman
// table builder. Every field is read through the marker reader, bytes as they stand.
#include <cstring>

#include "JpegBitReaders.h"
#include "recorder/jpeg/CJpegDecoder.h"

// Slides a two-byte window forward one byte at a time, so an odd offset or a run such as FF FF D8
// still matches.
void CJpegDecoder::FindSoi() {
    int previous = GetBits(8);
    int current = GetBits(8);
    if (previous == 0xFF && current == 0xD8) return;
    // The FF of the pair must be among the first 512 bytes.
    for (int i = 0; i < 511; ++i) {
        previous = current;
        current = GetBits(8);
        if (previous == 0xFF && current == 0xD8) {
            // Found after leading garbage: the next marker must follow at once (peeked).
            if (((BitBuf >> 8) & 0xFF) != 0xFF) Terminate(JpegDecodeError::StartNotFound);
            return;
        }
    }
    Terminate(JpegDecodeError::StartNotFound);
}

// Consumes DHT, DQT, DRI and skippable segments itself and returns the code of a frame header,
// SOI, EOI or SOS. The returned marker's segment is still unread, length included, so the caller
// has to read it next.
int CJpegDecoder::ProcessMarkers() {
    for (;;) {
        int byte = GetBits(8);
        while (byte != 0xFF) byte = GetBits(8);
        while (byte == 0xFF) byte = GetBits(8);
        if (byte == 0x00) continue; // FF 00 is no marker
        switch (byte) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
        case 0xD8:
        case 0xD9:
        case 0xDA: return byte;
        case 0xC4: ReadDht(); break;
        case 0xDB: ReadDqt(); break;
        case 0xDD: ReadDri(); break;
        // There is no break here or after the stray markers below: the switch relies on Terminate
        // not returning.
        case 0xCC: Terminate(JpegDecodeError::ArithmeticCoding);
        case 0x01:
        case 0xC8:
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7: Terminate(JpegDecodeError::StrayMarker);
        default: SkipSegment(); break;
        }
    }
}

void CJpegDecoder::SkipSegment() {
    // The length counts its own two bytes: 2 is an empty segment, and 16 leaves 14 bytes to read
    // past.
    const int length = GetBits(16);
    if (length < 2) Terminate(JpegDecodeError::SegmentLength);
    for (int i = 0; i < length - 2; ++i) GetBits(8);
}

void CJpegDecoder::ReadSof() {
    const int length = GetBits(16);
    const int precision = GetBits(8);
    const int height = GetBits(16);
    const int width = GetBits(16);
    const int count = GetBits(8);
    // The checks come before the first member is written, and count is held to 4 before the loop
    // below fills the per-component arrays.
    if (precision != 8) Terminate(JpegDecodeError::SofPrecision);
    if (height == 0 || height > MaxDimension) Terminate(JpegDecodeError::SofHeight);
    if (width == 0 || width > MaxDimension) Terminate(JpegDecodeError::SofWidth);
    if (count > 4) Terminate(JpegDecodeError::SofComponentCount);
    // The 8 is length 2, precision 1, height 2, width 2 and count 1; three components therefore
    // need 17.
    if (length != 8 + 3 * count) Terminate(JpegDecodeError::SofLength);
    Height = height;
    Width = width;
    ComponentCount = count;
    for (int c = 0; c < count; ++c) {
        CompId[c] = GetBits(8);
        // The high half of the sampling byte comes first: 0x21 gives 2 across and 1 down.
        CompHSamp[c] = GetBits(4);
        CompVSamp[c] = GetBits(4);
        CompQuant[c] = GetBits(8);
    }
}

void CJpegDecoder::ReadSos() {
    const int length = GetBits(16);
    const int count = GetBits(8);
    ScanCompCount = count;
    // The 6 is length 2, count 1 and the three bytes after the selectors; three components need
    // 12.
    if (count < 1 || count > 4 || length != 6 + 2 * count) Terminate(JpegDecodeError::SosLength);
    for (int i = 0; i < count; ++i) {
        const int id = GetBits(8);
        const int selectors = GetBits(8);
        // Ids are arbitrary bytes, so the frame's list is searched for the index that the other
        // per-component arrays use. If two components share an id, the first one is taken.
        int c = 0;
        while (c < ComponentCount && CompId[c] != id) ++c;
        if (c == ComponentCount) Terminate(JpegDecodeError::SosComponent);
        ScanComps[i] = c;
        // DC tables sit in slots from 0 and AC tables from 4, as ReadDht files them: selectors
        // 0x11 mean DC slot 1 and AC slot 5.
        CompDcTable[c] = selectors >> 4;
        CompAcTable[c] = (selectors & 15) + 4;
    }
    SpectralStart = GetBits(8);
    SpectralEnd = GetBits(8);
    SuccessiveHigh = GetBits(4);
    SuccessiveLow = GetBits(4);
    // A sequential scan covers the whole block whatever its header says. The fields are still read
    // above so that the reader ends up past the header.
    if (!Progressive) {
        SpectralStart = 0;
        SpectralEnd = 63;
    }
}

namespace {
// Kraft's inequality: codes of these lengths fit in a prefix code (none over-subscribed).
bool CodeLengthsFit(const uint8_t counts[17]) {
    // A code of n bits takes 2^(16-n) of the 65536 possible 16-bit patterns. Two 1-bit codes use 2
    // * 32768 and just fit; one more code of any length does not.
    uint32_t used = 0;
    for (int length = 1; length <= 16; ++length) used += uint32_t{counts[length]} << (16 - length);
    return used <= (1u << 16);
}
} // namespace

void CJpegDecoder::ReadDht() {
    const int length = GetBits(16);
    if (length < 2) Terminate(JpegDecodeError::DhtLength);
    int left = length - 2;
    // One segment may carry several tables; left is what its length still allows for.
    while (left > 0) {
        const int classAndNumber = GetBits(8);
        uint8_t counts[17] = {};
        int total = 0;
        for (int i = 1; i <= 16; ++i) {
            counts[i] = static_cast<uint8_t>(GetBits(8));
            total += counts[i];
        }
        if (total > 255) Terminate(JpegDecodeError::DhtSymbolCount);
        // Refused before anything is stored: the builder could not hold such a code.
        if (!CodeLengthsFit(counts)) Terminate(JpegDecodeError::DhtSymbolCount);
        // The unused tail stays zero, so equal tables are equal over all 256 bytes, which
        // BuildHuffmanTable compares.
        uint8_t symbols[256] = {};
        for (int i = 0; i < total; ++i) symbols[i] = static_cast<uint8_t>(GetBits(8));
        // A table takes 1 byte for class and number, 16 for the counts and one per symbol: 12
        // symbols need 29 bytes.
        if (left < 17 + total) Terminate(JpegDecodeError::DhtLength);
        left -= 17 + total;
        const int slot = (classAndNumber & 15) + ((classAndNumber & 0x10) ? 4 : 0);
        if (slot >= 8) Terminate(JpegDecodeError::DhtTableNumber);
        // The slot's memory is allocated once; a later table for the same slot overwrites it in
        // place.
        if (HuffCounts[slot] == nullptr) HuffCounts[slot] = static_cast<uint8_t*>(Alloc(17));
        if (HuffSymbols[slot] == nullptr) HuffSymbols[slot] = static_cast<uint8_t*>(Alloc(256));
        std::memcpy(HuffCounts[slot], counts, 17);
        std::memcpy(HuffSymbols[slot], symbols, 256);
    }
}

void CJpegDecoder::ReadDqt() {
    const int length = GetBits(16);
    if (length < 2) Terminate(JpegDecodeError::DqtLength);
    int left = length - 2;
    while (left > 0) {
        const int precisionAndNumber = GetBits(8);
        const int precision = precisionAndNumber >> 4;
        const int number = precisionAndNumber & 15;
        if (number > 3) Terminate(JpegDecodeError::DqtTableNumber);
        // 128 bytes hold 64 values of 16 bits.
        if (QuantTables[number] == nullptr) QuantTables[number] = static_cast<int16_t*>(Alloc(128));
        int16_t* table = QuantTables[number];
        for (int i = 0; i < 64; ++i) {
            const uint32_t q = static_cast<uint32_t>(precision == 0 ? GetBits(8) : GetBits(16));
            ReadQuant[number][i] = static_cast<int16_t>(static_cast<uint16_t>(q));
            // The order of the stored table depends on UseMmxIdct: natural order with the scales
            // multiplied in when it is set, zigzag order as read otherwise. The flag must
            // therefore not change between this point and the table's use.
            if (UseMmxIdct) {
                // The scales are fixed point with 4096 as one, and 2048 rounds to nearest: a scale
                // of 16384 would turn q = 16 into 64.
                const int k = JpegZigZag[i];
                table[k] = static_cast<int16_t>(
                    static_cast<uint16_t>((q * JpegAanScales[k] + 2048) >> 12));
            } else {
                table[i] =
                    static_cast<int16_t>(static_cast<uint16_t>(q)); // 32768 and up turn negative
            }
        }
        // One byte of precision and number, then 64 values of one or two bytes.
        const int used = precision == 0 ? 65 : 129;
        if (left < used) Terminate(JpegDecodeError::DqtTooShort);
        left -= used;
    }
}

void CJpegDecoder::ReadDri() {
    // Two bytes of length and two of interval; an interval of 0 turns restarts off in the scan
    // loops.
    if (GetBits(16) != 4) Terminate(JpegDecodeError::DriLength);
    RestartInterval = GetBits(16);
}

void CJpegDecoder::BuildHuffmanTable(int slot, JpegHuffTable* table) {
    const uint8_t* counts = HuffCounts[slot];
    const uint8_t* symbols = HuffSymbols[slot];
    // An unchanged table is kept, which saves the rebuild when scans reuse it.
    if (table->Built &&
        std::memcmp(table->SourceCounts, counts, sizeof(table->SourceCounts)) == 0 &&
        std::memcmp(table->SourceSymbols, symbols, sizeof(table->SourceSymbols)) == 0)
        return;
    // Also clears Built, so a build that ends in Terminate is not mistaken for a finished table.
    // Zero in Lookup or Tree then means that no node has been made there yet.
    std::memset(table, 0, sizeof(JpegHuffTable));
    // Nodes are negative numbers, to tell them from symbols, and own two Tree cells, hence the
    // steps of 2: node -1 uses Tree[1] for bit 0 and Tree[0] for bit 1, node -3 uses Tree[3] and
    // Tree[2].
    int nextNode = -1;
    int p = 0;
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length]; ++i, ++p, ++code) {
            const int symbol = symbols[p];
            table->CodeSize[symbol] = static_cast<uint8_t>(length);
            if (length <= 8) {
                // A short code owns every 8-bit index that starts with it: the 3-bit code 101
                // fills the 32 entries 160 to 191.
                const int span = 1 << (8 - length);
                for (int e = 0; e < span; ++e) table->Lookup[code * span + e] = symbol;
                continue;
            }
            // The first 8 bits of a long code pick the entry and the rest walk the tree: a 10-bit
            // code starts at code >> 2 and then follows bits 1 and 0.
            int32_t* entry = &table->Lookup[code >> (length - 8)];
            for (int bit = length - 9; bit >= 0; --bit) {
                if (*entry == 0) {
                    // Kraft-checked codes need fewer than 256 nodes; the test guards the tree.
                    if (nextNode < -511) Terminate(JpegDecodeError::DhtSymbolCount);
                    *entry = nextNode;
                    nextNode -= 2;
                }
                const int node = *entry;
                entry = &table->Tree[((code >> bit) & 1) ? -node - 1 : -node];
            }
            *entry = symbol;
        }
        // Canonical codes go on from the last one with a zero appended: after 00 and 01 the next
        // code is 10, so the 3-bit codes start at 100.
        code <<= 1;
    }
    // Reads the finished Lookup and Tree, so it has to follow the loop.
    BuildHuffmanLookahead(table, slot >= 4);
    std::memcpy(table->SourceCounts, counts, sizeof(table->SourceCounts));
    std::memcpy(table->SourceSymbols, symbols, sizeof(table->SourceSymbols));
    table->Built = true;
}

void BuildHuffmanLookahead(JpegHuffTable* table, bool ac) {
    for (int index = 0; index < (1 << JpegLookBits); ++index) {
        // The index becomes the top bits of a 16-bit peek, with zeros below; those zeros are made
        // up, which is why decided is needed.
        const int peek16 = index << (16 - JpegLookBits);
        int length = 0;
        const int symbol = JpegTreeSymbol(table, peek16, &length);
        // A tree walk that went past the lookahead depends on bits the index does not hold.
        const bool decided =
            table->Lookup[index >> (JpegLookBits - 8)] >= 0 || length <= JpegLookBits;
        // Length above, symbol in the low byte: symbol 0x21 with a 4-bit code gives 0x0421. -1
        // marks an index too short to tell.
        table->Fast[index] = static_cast<int16_t>(decided ? symbol | length << 8 : -1);
        table->FastValue[index] = 0;
        table->Step[index] = 0;
        const int size = ac ? symbol & 15 : symbol;
        if (!decided || length + size > JpegLookBits) continue;
        // The value bits follow the code directly: with a 4-bit code and size 2 they are the fifth
        // and sixth bits from the top of the index.
        const int raw = (index >> (JpegLookBits - length - size)) & ((1 << size) - 1);
        const int taken = length + size;
        const int value = JpegExtend(raw, size);
        // Nothing to take leaves 0, which the decoder reads as "not here": it then takes the
        // symbol alone with the same result.
        table->FastValue[index] = static_cast<int32_t>(static_cast<uint32_t>(value) << 8) | taken;
        // Never 0: a coefficient takes a magnitude bit, the other two steps advance.
        if (ac)
            table->Step[index] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16) |
                                 JpegAcAdvance(symbol) << 8 | taken;
    }
}
