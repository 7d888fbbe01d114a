#include "installer/RecentFileList.h"

#include <algorithm>

namespace installer {

RecentFileList::RecentFileList(RecentFileStore& store, size_t size) : store_(store), size_(size) {
    for (std::string& path : store_.Load()) {
        if (paths_.size() == size_) break;
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
            paths_.push_back(std::move(path));
    }
}

void RecentFileList::Add(const std::string& path) {
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > size_) paths_.resize(size_);
    store_.Save(paths_);
}

void RecentFileList::Remove(size_t index) {
    if (index >= paths_.size()) return;
    paths_.erase(paths_.begin() + long(index));
    store_.Save(paths_);
}

std::string AbbreviatePath(const std::string& path, size_t width) {
    if (path.size() <= width) return path;
    const size_t lastSlash = path.find_last_of('/');
    if (lastSlash == std::string::npos) return path;
    const std::string name = path.substr(lastSlash + 1);
    // The "volume": the first folder (with the root's slash), kept when another folder follows.
    const size_t firstStart = path[0] == '/' ? 1 : 0;
    const size_t firstEnd = path.find('/', firstStart);
    const size_t volume = firstEnd < lastSlash ? firstEnd : 0;
    static constexpr std::string_view kEllipsis = "/...";
    if (width < volume + kEllipsis.size() + 1 + name.size()) return name;
    size_t tail = volume; // the "/folder/.../name" kept after the ellipsis
    while (volume + kEllipsis.size() + (path.size() - tail) > width)
        tail = path.find('/', tail + 1);
    return path.substr(0, volume) + std::string(kEllipsis) + path.substr(tail);
}

// An ampersand in the path is doubled so that it shows instead of marking a key.
std::string RecentFileList::GetMenuText(size_t index) const {
    if (index >= paths_.size()) return {};
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "&" + std::string at -O2.
    std::string text = "&";
    text += std::to_string(index + 1);
    text += ' ';
    for (char c : AbbreviatePath(paths_[index], kMenuPathWidth)) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

} // namespace installer
