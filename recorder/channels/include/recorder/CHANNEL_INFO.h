#pragma once
// One channel's settings. The record's memory image is its file form ("recinfo.bin", ".rsf"),
// so the layout below is fixed byte for byte: little-endian, no padding, 1,580 bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace recorder {

inline constexpr size_t kChannelTextSize = 260;
inline constexpr size_t kChannelCount = 16;

struct CHANNEL_INFO {
    uint32_t Index;              // channel number 0-15 as stored; not trusted for indexing
    char Name[kChannelTextSize]; // NET name
    char Host[kChannelTextSize]; // empty: channel not used
    char Port[kChannelTextSize]; // decimal text
    char User[kChannelTextSize];
    char Password[kChannelTextSize];
    char FilePath[kChannelTextSize]; // ".dbt" recording file
    uint32_t MaxSizeMB;
    uint32_t Camera;    // row of CameraTable
    uint32_t ImageSize; // row of ImageSizeTable
    uint32_t FrameRate; // row of FrameRateTable
};

static_assert(std::endian::native == std::endian::little, "the file form is the memory image");
static_assert(offsetof(CHANNEL_INFO, Index) == 0);
static_assert(offsetof(CHANNEL_INFO, Name) == 4);
static_assert(offsetof(CHANNEL_INFO, Host) == 264);
static_assert(offsetof(CHANNEL_INFO, Port) == 524);
static_assert(offsetof(CHANNEL_INFO, User) == 784);
static_assert(offsetof(CHANNEL_INFO, Password) == 1044);
static_assert(offsetof(CHANNEL_INFO, FilePath) == 1304);
static_assert(offsetof(CHANNEL_INFO, MaxSizeMB) == 1564);
static_assert(offsetof(CHANNEL_INFO, Camera) == 1568);
static_assert(offsetof(CHANNEL_INFO, ImageSize) == 1572);
static_assert(offsetof(CHANNEL_INFO, FrameRate) == 1576);
static_assert(sizeof(CHANNEL_INFO) == 1580);

// The text of a fixed field up to its NUL, never beyond the field (a damaged record may have none).
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string(field, length);
}

// Stores text into a fixed field, cut to leave room for the NUL; the rest of the field is zeroed.
template <size_t N>
void setFieldText(char (&field)[N], std::string_view text) {
    size_t length = text.size() < N ? text.size() : N - 1;
    for (size_t i = 0; i < N; ++i) field[i] = i < length ? text[i] : '\0';
}

} // namespace recorder
