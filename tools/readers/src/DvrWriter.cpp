#include "fixtures/DvrWriter.h"

#include <algorithm>
#include <cstring>

#include <platform/ByteReader.h>

namespace fixtures {
namespace {

uint8_t bcd(int value) { return uint8_t(((value / 10) % 10) << 4 | (value % 10)); }

uint16_t blockCountOf(const DvrFrame& f) {
    if (f.blockCount) return *f.blockCount;
    return uint16_t(1 + (f.data.size() + 511) / 512);
}

size_t recordBytes(const DvrFrame& f) {
    // A header with a forced BlockCount still carries its real data.
    return 512 + (f.data.size() + 511) / 512 * 512;
}

} // namespace

std::vector<int64_t> DvrHeaderPositions(const std::vector<DvrFrame>& frames, const DvrLayout& layout) {
    std::vector<int64_t> positions;
    int64_t at = int64_t(layout.leadingGarbage.size());
    for (const auto& f : frames) {
        positions.push_back(at);
        at += int64_t(recordBytes(f));
    }
    return positions;
}

std::vector<uint8_t> WriteDvr(const std::vector<DvrFrame>& frames, const DvrLayout& layout) {
    std::vector<uint8_t> out = layout.leadingGarbage;
    const auto positions = DvrHeaderPositions(frames, layout);
    const int64_t base = int64_t(layout.leadingGarbage.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const DvrFrame& f = frames[i];
        uint8_t h[512] = {};
        const uint8_t sync[4] = {0x34, 0x12, 0x78, 0x56};
        std::memcpy(h, sync, 4);
        platform::storeU16Le(h + 4, uint16_t(f.rateCode));
        platform::storeU16Le(h + 6, uint16_t(f.qualityCode));
        const uint32_t blockNo = layout.firstBlockNo + uint32_t((positions[i] - base) / 512);
        const bool first = i == 0 || f.firstOfRun;
        const uint32_t prevBlock = first ? 0xFFFFFFFFu : layout.firstBlockNo + uint32_t((positions[i - 1] - base) / 512);
        platform::storeU32Le(h + 8, prevBlock);
        platform::storeU32Le(h + 12, first ? 0xFFFFFFFFu : prevBlock);
        platform::storeU16Le(h + 16, blockCountOf(f));
        platform::storeU32Le(h + 20, 0xFFFFFFFFu);
        const uint8_t time[6] = {bcd(f.second), bcd(f.minute), bcd(f.hour), bcd(f.day), bcd(f.month), bcd(f.year)};
        std::memcpy(h + 24, time, 6);
        std::memset(h + 30, 0xFF, 10);
        platform::storeU32Le(h + 40, 0xFFFFFFFFu);
        platform::storeU32Le(h + 44, 0xFFFFFFFFu);
        platform::storeU32Le(h + 48, blockNo);
        h[52] = f.pal ? 0x80 : 0x00;
        h[53] = 2;  // the PAL bit of VideoFlags counts on every header
        if (f.vbi) std::copy(f.vbi->begin(), f.vbi->end(), h + (f.pal ? 152 : 232));
        out.insert(out.end(), h, h + 512);
        out.insert(out.end(), f.data.begin(), f.data.end());
        out.resize(out.size() + (512 - f.data.size() % 512) % 512, 0);
    }
    return out;
}

} // namespace fixtures
