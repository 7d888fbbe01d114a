// Fuzz target for the wavelet decoder: a 512-byte frame header and its data through DecHdr,
// Dec611 and yuv2rgb_24, as the ".dvr" reader calls them. The data is handed over in a buffer
// of exactly DataLength bytes, so any read beyond it is caught.
#include "zunder/Zunder.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t MaxData = 128 * 1024;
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
    const int32_t height = info.IsPal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT;
    if (Alloc611Dec(info.IsPal) == 0) return 0;
    std::vector<uint8_t> frame(data + ZUNDER_HEADER_SIZE, data + ZUNDER_HEADER_SIZE + info.DataLength);
    std::vector<uint8_t> yuv(ZUNDER_YUV_SIZE(height));
    std::vector<uint8_t> rgb(ZUNDER_RGB_SIZE(height));
    if (Dec611(frame.data(), yuv.data()) != 0) yuv2rgb_24(yuv.data(), rgb.data());
    GetLastErrorMsg();
    Release611Dec();
    return 0;
}
