/*
 * Derives the path of the .gix file beside a recording, preferring one that exists, and returns an
 * empty string when the name has neither .mpg nor .mpeg in it.
 */
#include "readers/IndexFileName.h"

#include <algorithm>
#include <filesystem>

#include <platform/AsciiCase.h>

namespace {
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), platform::toLowerAscii);
    return text;
}
} // namespace

std::string IndexFileNameFor(const std::string& recording) {
    namespace fs = std::filesystem;
    const fs::path path(recording);
    const std::string name = path.filename().string();
    const std::string lowered = lower(name);
    // npos is the largest size_t, so min takes whichever is found, or the earlier of two:
    // "a.mpg.mpeg" gives "a.gix".
    const size_t dot = std::min(lowered.find(".mpg"), lowered.find(".mpeg"));
    if (dot == std::string::npos) return {};
    const std::string wanted = name.substr(0, dot) + ".gix";
    const fs::path folder = path.parent_path();
    fs::path exact = folder / wanted;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact.string();
    // Names are case-sensitive here, index files were not: take one in another letter case.
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        if (lower(entry.path().filename().string()) == lower(wanted))
            return (folder / entry.path().filename()).string();
    }
    // Also reached when the folder cannot be listed, so a returned path need not exist.
    return exact.string();
}
