// Fuzz target: the VBI decoders over arbitrary header bit blocks, pictures and luma planes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "readers/VbiDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1 << 20)) return 0;
    // Runs from 1 to 800, never zero, since it divides the size below; bytes 3 and 32 make 800,
    // which wraps to 1.
    const uint32_t width = 1 + ((uint32_t(data[0]) << 8 | data[1]) % 800);
    const int protocol = data[2] % 4;
    const bool bottomUp = data[3] & 1;
    data += 4;
    size -= 4;

    // Short input leaves zeros at the end; data stays put, so the later calls reread the same
    // bytes.
    std::vector<uint8_t> block(kHeaderVbiBytes, 0);
    std::copy_n(data, std::min(size, block.size()), block.begin());
    VbiState state;
    CVImageData target;
    target.VideoProtocol = protocol == 3 ? 0 : protocol;
    DecodeHeaderVbi(target, block.data());

    const size_t stride = size_t(width) * 3;
    // Counts only whole rows the input holds, so 1000 bytes at width 100 give 3; with none, the
    // picture pointer is null.
    const uint32_t rows = uint32_t(std::min<size_t>(size / stride, 64));
    DecodeDvrPictureVbi(target, rows ? data : nullptr, width, rows, stride, bottomUp, state);
    const uint32_t lumaRows = uint32_t(std::min<size_t>(size / width, 64));
    ParseLumaPlaneVbi(target, lumaRows ? data : nullptr, width, lumaRows, width);
    return 0;
}
