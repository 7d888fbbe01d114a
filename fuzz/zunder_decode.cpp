// Fuzz target for the wavelet decoder: a 512-byte frame header and its data through DecHdr,
// Dec611 and yuv2rgb_24, as the ".dvr" reader calls them. The data is handed over in a buffer
// of exactly DataLength bytes, so any read beyond it is caught. The decoder is allocated for the
// standard the input's last byte names, whatever the header says, so frames of the other
// standard are fuzzed too; allocations are kept across inputs so a run is spent decoding.
#include "zunder/Zunder.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int allocatedStandard = -1;

bool allocateFor(int pal) {
    if (pal == allocatedStandard) return true;
    allocatedStandard = Alloc611Dec(pal) != 0 ? pal : -1;
    return allocatedStandard == pal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Frames of a busy or finely stepped picture pass 200 KiB; twice that leaves room, and the
    // work stays linear in it (every band position is bounded and the reader ends at the data).
    constexpr size_t MaxData = 512 * 1024;
    if (size < ZUNDER_HEADER_SIZE || size > ZUNDER_HEADER_SIZE + MaxData) return 0;
    Hdr611 header;
    std::memcpy(&header, data, sizeof header);
    DecHdrInfo info;
    std::memset(&info, 0, sizeof info);
    if (DecHdr(&header, &info) == 0) return 0;
    const size_t available = (size - ZUNDER_HEADER_SIZE) / 512 * 512;
    if (info.DataLength > available) {
        // Keep the fuzzer's data: shorten the frame to what it supplied.
        header.BlockCount = uint16_t(1 + available / 512);
        if (DecHdr(&header, &info) == 0) return 0;
    }
    const int pal = data[size - 1] & 1;
    if (!allocateFor(pal)) return 0;
    // Output buffers of exactly the allocated standard's size, so an overrun is still caught.
    static std::vector<uint8_t> yuv[2] = {std::vector<uint8_t>(ZUNDER_YUV_SIZE(ZUNDER_NTSC_HEIGHT)),
                                          std::vector<uint8_t>(ZUNDER_YUV_SIZE(ZUNDER_PAL_HEIGHT))};
    static std::vector<uint8_t> rgb[2] = {std::vector<uint8_t>(ZUNDER_RGB_SIZE(ZUNDER_NTSC_HEIGHT)),
                                          std::vector<uint8_t>(ZUNDER_RGB_SIZE(ZUNDER_PAL_HEIGHT))};
    std::vector<uint8_t> frame(data + ZUNDER_HEADER_SIZE,
                               data + ZUNDER_HEADER_SIZE + info.DataLength);
    if (Dec611(frame.data(), yuv[pal].data()) != 0) yuv2rgb_24(yuv[pal].data(), rgb[pal].data());
    GetLastErrorMsg();
    return 0;
}
