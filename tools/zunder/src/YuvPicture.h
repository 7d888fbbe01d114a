#pragma once
// A 4:2:2 picture of 720 pixels per row: the decoder's picture without the VBI stripe.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zunder::enc {

struct YuvPicture {
    int32_t width = 720;
    int32_t height = 0;
    std::vector<uint8_t> y; // width x height
    std::vector<uint8_t> u; // width / 2 x height
    std::vector<uint8_t> v;

    static YuvPicture blank(int32_t height, uint8_t luma = 16);
    int32_t chromaWidth() const { return (width + 1) / 2; }
};

} // namespace zunder::enc
