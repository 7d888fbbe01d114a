#include "FrameHeader.h"

#include "platform/ByteReader.h"

#include <cstring>

namespace zunder {
namespace {

using platform::loadU16Le;
using platform::loadU32Le;

constexpr uint8_t SyncBytes[4] = {0x34, 0x12, 0x78, 0x56};
constexpr int32_t ErrorHeaderSync = 7;
constexpr size_t StripeOffset = 232;
constexpr size_t PalVbiOffset = 152;
constexpr size_t NtscVbiOffset = 232;

// Two BCD digits on all 8 bits, unchecked: 0x9A gives 100.
uint8_t bcd(uint8_t b) { return uint8_t((b % 16) + (b / 16) * 10); }

int32_t loadI32Le(const uint8_t* p) { return int32_t(loadU32Le(p)); }

// Byte distance back to the block; wraps modulo 2^32, as the header's 32-bit block numbers do.
int32_t blockDistance(uint32_t blockNo, int32_t block) {
    if (block == -1) return -1;
    return int32_t((blockNo - uint32_t(block)) * 512u);
}

void decodeRates(const uint8_t* h, DecHdrInfo& info) {
    // Codes outside the tables give 0; the header is still accepted.
    const uint16_t rateCode = loadU16Le(h + 4);
    const uint16_t qualityCode = loadU16Le(h + 6);
    const uint32_t fps = rateCode < RateTable.size() ? RateTable[rateCode] : 0;
    const uint32_t quality = qualityCode < QualityTable.size() ? QualityTable[qualityCode] : 0;
    info.Fps = uint16_t(fps);
    info.Quality = uint8_t(quality);
    info.BitRate = fps * (quality / 60);
}

void decodeFrameTime(const uint8_t* h, DecHdrInfo& info) {
    info.Time[5] = bcd(h[24]);
    info.Time[4] = bcd(h[25]);
    info.Time[7] = bcd(h[26] & 0x7F);
    info.Time[6] = bcd(h[27]);
    info.Time[1] = bcd(h[28]);
    info.Time[0] = bcd(h[29]);
}

// Header bytes 30-39 into Time bytes 34, 35, 41, 40, 43, 42, 45, 44, 46, 47; the last eight
// keep 0xFF (a value that is absent) as it is.
void decodeAltTime(const uint8_t* h, DecHdrInfo& info) {
    static constexpr uint8_t Target[10] = {2, 3, 9, 8, 11, 10, 13, 12, 14, 15};
    for (size_t i = 0; i < 10; ++i) {
        uint8_t b = h[30 + i];
        if (i == 4) b &= 0x7F;
        const bool keepRaw = i >= 2 && h[30 + i] == 0xFF;
        info.Time[Target[i]] = keepRaw ? 0xFF : bcd(b);
    }
}

void decodeLinks(const uint8_t* h, DecHdrInfo& info) {
    const uint32_t blockNo = loadU32Le(h + 48);
    info.PrevDistance = blockDistance(blockNo, loadI32Le(h + 8));
    info.LinkDistanceA = blockDistance(blockNo, loadI32Le(h + 20));
    info.LinkDistanceB = blockDistance(blockNo, loadI32Le(h + 40));
    info.LinkDistanceC = blockDistance(blockNo, loadI32Le(h + 44));
}

// Steps 7-9 of DecHdr: IsPal is written only where the video mode says so; otherwise the
// caller's byte stays, reduced to 0 or 1.
void decodeStandard(const uint8_t* h, bool firstOfRun, DecHdrInfo& info) {
    const uint8_t flags = h[52];
    const uint8_t mode = h[53];
    const uint8_t palBit = (flags & 0x80) ? 1 : 0;
    if ((mode & 0x1F) >= 2) info.IsPal = palBit;
    if (firstOfRun) {
        if (mode == 0)
            info.IsPal = 0;
        else if (mode == 1)
            info.IsPal = palBit;
    }
    if (info.IsPal > 1) info.IsPal = 0;
}

} // namespace

bool DecodeFrameHeader(Dec611Context& ctx, const uint8_t* h, DecHdrInfo& info) {
    if (std::memcmp(h, SyncBytes, sizeof SyncBytes) != 0) {
        ctx.LastError = ErrorHeaderSync;
        return false;
    }
    decodeRates(h, info);
    info.DataLength = (uint32_t(loadU16Le(h + 16)) - 1u) * 512u;
    ctx.LastDataLength = info.DataLength;
    info.Continued = loadU16Le(h + 18) != 0 ? 1 : 0;
    decodeFrameTime(h, info);
    decodeLinks(h, info);

    const bool firstOfRun = loadI32Le(h + 8) == -1;
    if (firstOfRun) {
        info.FirstOfRun = 1;
        info.AuxMissing = 0;
        decodeAltTime(h, info);
    } else {
        info.FirstOfRun = 0;
        info.AuxMissing = loadI32Le(h + 12) == -1 ? 1 : 0;
    }
    decodeStandard(h, firstOfRun, info);

    std::memcpy(ctx.StripeBitmap.data(), h + StripeOffset, ctx.StripeBitmap.size());
    std::memcpy(info.Vbi, h + (info.IsPal == 1 ? PalVbiOffset : NtscVbiOffset), sizeof info.Vbi);
    return true;
}

} // namespace zunder
