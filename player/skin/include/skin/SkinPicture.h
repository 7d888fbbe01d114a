#pragma once
// Reads one skin picture ("icon\a_allNo.jpg" and its companions) from the program's folder.
// A file that is missing, too big, not a JPEG or damaged counts as missing.
#include <platform/BgrImage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skin {

inline constexpr uint64_t kMaxSkinFileBytes = 32u << 20;
inline constexpr uint64_t kMaxSkinPixels = 4096ull * 4096;

std::optional<platform::BgrImage> LoadSkinPicture(const std::string& exeFolder,
                                                  std::string_view relative);

} // namespace skin
