/*
 * Builds small JPEG byte streams in memory for tests and reports the error the decoder gives for
 * them. The builders write marker segments in file order, either just a header or a whole
 * one-component picture. In the latter all Huffman codes are 8 bits long, so a symbol's code
 * equals its place in its table's list. A scripted input stream delivers bytes in chunks and can
 * fail at a chosen call.
 */
#include <jpegtest/JpegStreams.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

namespace jpegtest {

int ScriptedStream::Read(unsigned char* buffer, int maxBytes, bool* endOfData) {
    ++reads;
    // Calls count from 1, and the failure wins over the override. Neither path copies bytes, moves
    // the position or touches endOfData.
    if (reads == failAtCall) return -1;
    if (resultOverride != 0) return resultOverride;
    const size_t n = std::min(
        {static_cast<size_t>(maxBytes), static_cast<size_t>(chunk_), data_.size() - position});
    if (n > 0) std::memcpy(buffer, data_.data() + position, n);
    position += n;
    // The end is flagged by the same call that delivers the last byte; with zeroWithoutEnd it
    // shows only as a result of 0.
    if (position == data_.size() && !zeroWithoutEnd) *endOfData = true;
    return static_cast<int>(n);
}

Bytes SofPayload(int height, int width, const std::vector<std::array<int, 3>>& components,
                 int precision) {
    // Height precedes width, high byte first: 300 becomes 0x01, 0x2C.
    Bytes p = {static_cast<uint8_t>(precision), static_cast<uint8_t>(height >> 8),
               static_cast<uint8_t>(height),    static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(width),     static_cast<uint8_t>(components.size())};
    for (const auto& c : components) {
        p.push_back(static_cast<uint8_t>(c[0]));
        p.push_back(static_cast<uint8_t>(c[1]));
        p.push_back(static_cast<uint8_t>(c[2]));
    }
    return p;
}

Bytes FlatDqt(int number, int value) {
    Bytes p(65, static_cast<uint8_t>(value));
    p[0] = static_cast<uint8_t>(number);
    return p;
}

Bytes StandardDht() {
    // DC table 0 and AC table 0 with one 1-bit code each (symbol 0: category 0 / EOB).
    Bytes p;
    for (int tc : {0x00, 0x10}) {
        p.push_back(static_cast<uint8_t>(tc));
        p.push_back(1);
        // No codes of 2 to 16 bits, so each table takes 1 + 16 + 1 = 18 bytes.
        p.insert(p.end(), 15, 0);
        p.push_back(0);
    }
    return p;
}

Bytes HeaderWith(int frameMarker, const Bytes& sofPayload, const Bytes& extraBefore) {
    Bytes out;
    Append(out, {0xFF, 0xD8});
    out.insert(out.end(), extraBefore.begin(), extraBefore.end());
    AppendSegment(out, 0xDB, FlatDqt(0));
    AppendSegment(out, frameMarker, sofPayload);
    return out;
}

std::vector<int> GreyStream::DefaultAc() {
    std::vector<int> ac = {0x00, 0xF0, 0x50};
    for (int run = 0; run < 16; ++run) ac.push_back((run << 4) | 8);
    return ac;
}

// With the DefaultAc list, Ac(2, 8) looks for 0x28 and returns 5, sent as 00000101. An absent
// symbol yields the list's size, a code the table does not assign.
int GreyStream::Ac(int run, int size) const {
    const int symbol = (run << 4) | size;
    const auto it = std::find(acSymbols.begin(), acSymbols.end(), symbol);
    return static_cast<int>(it - acSymbols.begin());
}

Bytes GreyStream::Build(const Bytes& entropy) const {
    const std::vector<int>& ac = acSymbols;
    Bytes out;
    Append(out, {0xFF, 0xD8});
    // A first step above 255 needs 16-bit entries, which the 0x10 selects for the whole table.
    if (quant0 > 255) {
        Bytes p = {0x10, static_cast<uint8_t>(quant0 >> 8), static_cast<uint8_t>(quant0)};
        for (int i = 1; i < 64; ++i) Append(p, {0, 1});
        AppendSegment(out, 0xDB, p);
    } else {
        Bytes p = FlatDqt(0, 1);
        p[1] = static_cast<uint8_t>(quant0);
        AppendSegment(out, 0xDB, p);
    }
    AppendSegment(out, frameMarker, SofPayload(height, width, {{1, 0x11, 0}}));
    for (int tc : {0x00, 0x10}) {
        const std::vector<int>& symbols = tc == 0 ? dcSymbols : ac;
        Bytes p(17, 0);
        p[0] = static_cast<uint8_t>(tc);
        p[8] = static_cast<uint8_t>(symbols.size()); // all codes 8 bits long
        for (int s : symbols) p.push_back(static_cast<uint8_t>(s));
        AppendSegment(out, 0xC4, p);
    }
    if (restartInterval != 0)
        AppendSegment(
            out, 0xDD,
            {static_cast<uint8_t>(restartInterval >> 8), static_cast<uint8_t>(restartInterval)});
    AppendSegment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});
    // Copied as is: no byte stuffing or restart markers are added here.
    out.insert(out.end(), entropy.begin(), entropy.end());
    Append(out, {0xFF, 0xD9});
    return out;
}

// Compares byte pairs without walking segments, so payload bytes can match too; jpeg.size() means
// not found.
size_t FindMarker(const Bytes& jpeg, int code, size_t from) {
    for (size_t i = from; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    return jpeg.size();
}

int ConstructError(const Bytes& jpeg) {
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    return decoder.GetError();
}

int BeginError(const Bytes& jpeg, bool useMmx) {
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, useMmx);
    decoder.Begin();
    return decoder.GetError();
}

} // namespace jpegtest
