#pragma once
// Pictures made by the tests themselves: a smooth gradient (so JPEG keeps it close) and its
// encoding through JpegWriter.
#include "platform/BgrImage.h"
#include "platform/JpegWriter.h"

#include <cstdint>
#include <vector>

inline platform::BgrImage makeGradient(int width, int height) {
    platform::BgrImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(image.stride() * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixels.data() + size_t(y) * image.stride() + size_t(x) * 3;
            p[0] = uint8_t(x * 255 / (width - 1));  // blue grows to the right
            p[1] = uint8_t(y * 255 / (height - 1)); // green grows downwards
            p[2] = 64;
        }
    return image;
}

inline std::vector<uint8_t> encodeGradient(int width, int height, int quality = 90) {
    platform::JpegWriter writer;
    return writer.encode(makeGradient(width, height), quality).value_or(std::vector<uint8_t>{});
}
