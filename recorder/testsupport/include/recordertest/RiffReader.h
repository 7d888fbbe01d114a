/*
 * readAvi() goes once through the top-level chunks, steps into the hdrl and movi lists and
 * resolves each idx1 entry against the file bytes; chunks of other kinds are skipped by their
 * size. The first mismatch ends the walk with error set, while the fields read up to then stay
 * filled in. The movi list has to come before idx1, because index offsets are measured from it.
 */
#pragma once
// A strict reader of the AVI files our writer makes, for the tests: it walks the RIFF tree,
// checks every size against what really follows, and gives the samples back by the index.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace recorder::test {

struct AviStreamInfo {
    std::string type, handler;
    uint32_t scale = 0, rate = 0, length = 0, suggestedBuffer = 0, sampleSize = 0;
    int16_t frame[4] = {};
    std::vector<uint8_t> format;
};

struct AviSample {
    std::string ckid;
    uint32_t flags = 0;
    std::vector<uint8_t> bytes;
};

struct AviFile {
    uint32_t microSecPerFrame = 0, flags = 0, totalFrames = 0, streams = 0, width = 0, height = 0;
    std::vector<AviStreamInfo> streamInfo;
    // Their flags stay 0, since only index entries carry flags.
    std::vector<AviSample> movi;  // chunks of the movi list in file order
    std::vector<AviSample> index; // idx1 entries resolved against the movi list
    bool hasIndex = false;
    std::string error; // empty when the file is sound
};

namespace riff {

// memcpy is used because a field may lie at an unaligned offset. The bytes are taken in host
// order, which fits RIFF's little-endian numbers on a little-endian machine. The caller must make
// sure that the four bytes exist.
inline uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
inline std::string cc(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

} // namespace riff

inline AviFile readAvi(const std::vector<uint8_t>& b) {
    using namespace riff;
    AviFile avi;
    auto fail = [&](const std::string& why) {
        avi.error = why;
        return avi;
    };
    if (b.size() < 12 || cc(b, 0) != "RIFF" || cc(b, 8) != "AVI ") return fail("no RIFF AVI");
    // The size field leaves out the first 8 bytes, so a 1000-byte file must say 992. The sum is
    // done in 64 bits so that a huge field cannot wrap round to a match.
    if (uint64_t(u32(b, 4)) + 8 != b.size()) return fail("RIFF size is not the file size");
    // Zero means no movi list yet; a real one can't give zero, as chunks start at byte 12.
    size_t moviAt = 0;
    for (size_t at = 12; at < b.size();) {
        if (at + 8 > b.size()) return fail("chunk header cut");
        const std::string id = cc(b, at);
        const uint32_t size = u32(b, at + 4);
        if (at + 8 + size > b.size()) return fail("chunk " + id + " runs past the end");
        if (id == "LIST" && cc(b, at + 8) == "hdrl") {
            // A list's size includes its four-byte type. The children therefore start at at + 12,
            // while the end is still at + 8 + size.
            for (size_t h = at + 12; h < at + 8 + size;) {
                const std::string hid = cc(b, h);
                const uint32_t hsize = u32(b, h + 4);
                if (hid == "avih") {
                    if (hsize != 56) return fail("avih size");
                    avi.microSecPerFrame = u32(b, h + 8);
                    avi.flags = u32(b, h + 20);
                    avi.totalFrames = u32(b, h + 24);
                    avi.streams = u32(b, h + 32);
                    avi.width = u32(b, h + 40);
                    avi.height = u32(b, h + 44);
                } else if (hid == "LIST" && cc(b, h + 8) == "strl") {
                    AviStreamInfo info;
                    // Skips LIST, the size and the strl type. The stream header must be the first
                    // child, with the format chunk right behind it.
                    const size_t strh = h + 12;
                    if (cc(b, strh) != "strh" || u32(b, strh + 4) != 56) return fail("strh");
                    info.type = cc(b, strh + 8);
                    info.handler = cc(b, strh + 12);
                    info.scale = u32(b, strh + 28);
                    info.rate = u32(b, strh + 32);
                    info.length = u32(b, strh + 40);
                    info.suggestedBuffer = u32(b, strh + 44);
                    info.sampleSize = u32(b, strh + 52);
                    for (int i = 0; i < 4; ++i)
                        info.frame[i] = int16_t(u16(b, strh + 56 + 2 * size_t(i)));
                    // 8 bytes of chunk header plus the 56-byte body checked above.
                    const size_t strf = strh + 64;
                    if (cc(b, strf) != "strf") return fail("strf");
                    info.format.assign(b.begin() + long(strf + 8),
                                       b.begin() + long(strf + 8 + u32(b, strf + 4)));
                    avi.streamInfo.push_back(info);
                }
                // Chunks start on even offsets: a 5-byte body moves h by 8 + 5 + 1 = 14. A strl
                // list is stepped over whole, so children after its strf are not looked at.
                h += 8 + hsize + (hsize & 1);
            }
        } else if (id == "LIST" && cc(b, at + 8) == "movi") {
            // Points at the list's type word, the base for index offsets, so the first chunk in
            // the list has offset 4.
            moviAt = at + 8;
            for (size_t m = at + 12; m < at + 8 + size;) {
                if (m + 8 > at + 8 + size) return fail("movi chunk header cut");
                const uint32_t msize = u32(b, m + 4);
                if (m + 8 + msize > at + 8 + size) return fail("movi chunk runs past its list");
                avi.movi.push_back({cc(b, m), 0,
                                    std::vector<uint8_t>(b.begin() + long(m + 8),
                                                         b.begin() + long(m + 8 + msize))});
                if ((msize & 1) && b[m + 8 + msize] != 0) return fail("pad byte not zero");
                m += 8 + msize + (msize & 1);
            }
        } else if (id == "idx1") {
            avi.hasIndex = true;
            if (size % 16) return fail("idx1 size");
            for (size_t e = at + 8; e < at + 8 + size; e += 16) {
                // With moviAt 2000 and an entry offset of 4, the chunk header is expected at byte
                // 2004.
                const size_t chunk = moviAt + u32(b, e + 8);
                const uint32_t length = u32(b, e + 12);
                if (!moviAt || chunk + 8 + length > b.size())
                    return fail("idx1 entry outside the file");
                // An offset that lands elsewhere shows up as a different id or length. The length
                // counts the data alone, without header or pad byte.
                if (cc(b, chunk) != cc(b, e) || u32(b, chunk + 4) != length)
                    return fail("idx1 entry does not point at its chunk");
                avi.index.push_back({cc(b, e), u32(b, e + 4),
                                     std::vector<uint8_t>(b.begin() + long(chunk + 8),
                                                          b.begin() + long(chunk + 8 + length))});
            }
        }
        at += 8 + size + (size & 1);
    }
    // A missing idx1 is no error: hasIndex just stays false. An empty movi list passes as well.
    if (!moviAt) return fail("no movi list");
    return avi;
}

} // namespace recorder::test
