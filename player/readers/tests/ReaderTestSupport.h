#pragma once
// Helpers for the frame-source tests: pinned time zones, a watchdog that turns a hang into a
// failure, and test pictures.
#include <testsupport/Watchdog.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <platform/BgrImage.h>
#include <platform/JpegWriter.h>

namespace readers_test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) had_ = true, old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

// A search that loops forever fails the test instead of stalling the run.
class Watchdog : public testsupport::Watchdog {
public:
    explicit Watchdog(int seconds)
        : testsupport::Watchdog(std::chrono::seconds(seconds), "treated as a hang") {}
};

// A top-down picture whose colours depend on seed, with some structure to compress.
inline platform::BgrImage TestPicture(int width, int height, int seed) {
    platform::BgrImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(image.stride() * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[size_t(y) * image.stride() + size_t(x) * 3];
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t((y * 4 + seed * 40) & 0xFF);
            p[2] = uint8_t(((x / 16 + y / 16) & 1) ? 200 : seed * 30);
        }
    return image;
}

// noisy: every pixel random, so the JPEG is several times larger than a plain one.
inline std::vector<uint8_t> TestJpeg(int width, int height, int seed, bool noisy = false) {
    platform::BgrImage image = TestPicture(width, height, seed);
    if (noisy) {
        uint32_t state = uint32_t(seed) * 2654435761u + 1;
        for (auto& v : image.pixels) v = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    }
    platform::JpegWriter writer;
    auto jpeg = writer.encode(image, 75);
    return jpeg ? *jpeg : std::vector<uint8_t>{};
}

} // namespace readers_test
