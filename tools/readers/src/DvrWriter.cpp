/*
 * Lays ".dvr" records out in 512-byte blocks: a header block, then the frame's data padded to
 * whole blocks. DvrHeaderPositions works out where each header falls, and WriteDvr turns those
 * positions into block numbers, so both must keep to recordBytes.
 */
#include "fixtures/DvrWriter.h"

#include "HeaderWriter.h"

namespace fixtures {
namespace {

uint16_t blockCountOf(const DvrFrame& f) {
    if (f.blockCount) return *f.blockCount;
    // The header block counts too: 1000 data bytes need 2 blocks, which gives 3.
    return uint16_t(1 + (f.data.size() + 511) / 512);
}

size_t recordBytes(const DvrFrame& f) {
    // A header with a forced BlockCount still carries its real data.
    return 512 + (f.data.size() + 511) / 512 * 512;
}

} // namespace

std::vector<int64_t> DvrHeaderPositions(const std::vector<DvrFrame>& frames,
                                        const DvrLayout& layout) {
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
        const bool first = i == 0 || f.firstOfRun;
        // Block numbers leave out the leading garbage and start at firstBlockNo. The first frame
        // of a run has no predecessor and stores all ones, which is -1 once signed.
        const uint32_t prevBlock =
            first ? 0xFFFFFFFFu : layout.firstBlockNo + uint32_t((positions[i - 1] - base) / 512);
        zunder::enc::FrameHeaderFields fields;
        fields.rateCode = uint16_t(f.rateCode);
        fields.qualityCode = uint16_t(f.qualityCode);
        fields.prevBlock = fields.auxBlock = int32_t(prevBlock);
        fields.blockCount = blockCountOf(f);
        fields.time = {2000 + f.year, f.month, f.day, f.hour, f.minute, f.second};
        fields.blockNo = layout.firstBlockNo + uint32_t((positions[i] - base) / 512);
        fields.pal = f.pal;
        if (f.vbi) fields.vbi = *f.vbi;
        const Hdr611 header = zunder::enc::makeHeader(fields);
        const auto* h = reinterpret_cast<const uint8_t*>(&header);
        out.insert(out.end(), h, h + 512);
        out.insert(out.end(), f.data.begin(), f.data.end());
        // The outer remainder adds nothing after a full block: 1000 bytes get 24 zeros, 1024 get
        // none.
        out.resize(out.size() + (512 - f.data.size() % 512) % 512, 0);
    }
    return out;
}

} // namespace fixtures
