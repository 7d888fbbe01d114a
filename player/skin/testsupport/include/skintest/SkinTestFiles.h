#pragma once
// A temporary program folder for skin tests, with helpers that write a map and skin pictures.
#include <platform/BgrImage.h>
#include <platform/JpegWriter.h>

#include <gtest/gtest.h>
#include <testsupport/TempDir.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace skin::test {

class ProgramFolder : public testsupport::TempDir {
public:
    void writeJpeg(const std::string& relative, const platform::BgrImage& picture) const {
        platform::JpegWriter writer;
        const auto jpeg = writer.encode(picture, 100);
        ASSERT_TRUE(jpeg.has_value());
        write(relative, {reinterpret_cast<const char*>(jpeg->data()), jpeg->size()});
    }
};

// A flat picture of one grey level, so a JPEG round trip keeps it within a step or two.
inline platform::BgrImage flatPicture(int width, int height, uint8_t level) {
    return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, level)};
}

inline uint8_t levelAt(const platform::BgrImage& picture, int x, int y) {
    return picture.pixels[size_t(y) * picture.stride() + size_t(x) * 3 + 1];
}

} // namespace skin::test
