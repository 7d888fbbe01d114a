#pragma once
// A temporary program folder for skin tests, with helpers that write a map and skin pictures.
#include <platform/BgrImage.h>
#include <platform/JpegWriter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace skin::test {

class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ProgramFolder() { std::filesystem::remove_all(path_); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& path() const { return path_; }

    void write(const std::string& relative, std::string_view bytes) const {
        const std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    void writeJpeg(const std::string& relative, const platform::BgrImage& picture) const {
        platform::JpegWriter writer;
        const auto jpeg = writer.encode(picture, 100);
        ASSERT_TRUE(jpeg.has_value());
        write(relative, {reinterpret_cast<const char*>(jpeg->data()), jpeg->size()});
    }

private:
    std::string path_;
};

// A flat picture of one grey level, so a JPEG round trip keeps it within a step or two.
inline platform::BgrImage flatPicture(int width, int height, uint8_t level) {
    return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, level)};
}

inline uint8_t levelAt(const platform::BgrImage& picture, int x, int y) {
    return picture.pixels[size_t(y) * picture.stride() + size_t(x) * 3 + 1];
}

} // namespace skin::test
