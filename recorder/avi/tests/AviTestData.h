#pragma once
// Picture bytes and stamp texts for the AVI writer tests.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace recorder::test {

inline std::vector<uint8_t> fakePicture(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13);
    return bytes;
}

inline std::array<char, 20> stampText(int n) {
    std::array<char, 20> text{};
    std::snprintf(text.data(), text.size(), "2024/05/17 12:00:%.2u", unsigned(n) % 60u);
    return text;
}

} // namespace recorder::test
