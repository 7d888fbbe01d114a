#include "installer/RecentFileList.h"

#include <algorithm>
#include <optional>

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

namespace {

// "/home/ann/a/b/name": the volume "/home" (the first folder, kept when another follows), the
// folders after it ("ann", "a", "b") and the name.
struct PathParts {
    std::string volume;
    std::vector<std::string> folders;
    std::string name;
};

PathParts SplitPath(const std::string& path, size_t lastSlash) {
    PathParts parts;
    parts.name = path.substr(lastSlash + 1);
    const size_t firstStart = path[0] == '/' ? 1 : 0;
    const size_t firstEnd = path.find('/', firstStart);
    const size_t volume = firstEnd < lastSlash ? firstEnd : 0;
    parts.volume = path.substr(0, volume);
    if (lastSlash <= volume) return parts; // "/name": no folder
    size_t at = path[volume] == '/' ? volume + 1 : volume;
    while (at <= lastSlash) {
        const size_t next = path.find('/', at);
        parts.folders.push_back(path.substr(at, next - at));
        at = next + 1;
    }
    return parts;
}

// The folders not shown become "/..." per run.
std::string JoinShown(const PathParts& parts, const std::vector<bool>& shown) {
    std::string text = parts.volume;
    for (size_t i = 0; i < parts.folders.size(); ++i) {
        if (shown[i])
            text += "/" + parts.folders[i];
        else if (i == 0 || shown[i - 1])
            text += "/...";
    }
    return text + "/" + parts.name;
}

// Shows the last folders, as many as fit in width after the ones shown already.
void ShowTail(const PathParts& parts, std::vector<bool>& shown, size_t width) {
    for (size_t i = parts.folders.size(); i-- > 0;) {
        if (shown[i]) continue;
        shown[i] = true;
        if (JoinShown(parts, shown).size() > width) {
            shown[i] = false;
            return;
        }
    }
}

// The folder of a that, counted from the name, first differs from b's; none when a's folders
// end b's.
std::optional<size_t> FolderApart(const PathParts& a, const PathParts& b) {
    const size_t n = a.folders.size();
    const size_t m = b.folders.size();
    for (size_t k = 0; k < n; ++k)
        if (k >= m || a.folders[n - 1 - k] != b.folders[m - 1 - k]) return n - 1 - k;
    return std::nullopt;
}

} // namespace

std::string AbbreviatePath(const std::string& path, size_t width) {
    if (path.size() <= width) return path;
    const size_t lastSlash = path.find_last_of('/');
    if (lastSlash == std::string::npos) return path;
    const PathParts parts = SplitPath(path, lastSlash);
    std::vector<bool> shown(parts.folders.size(), false);
    if (JoinShown(parts, shown).size() > width) return parts.name;
    ShowTail(parts, shown, width);
    return JoinShown(parts, shown);
}

std::string AbbreviatePathApart(const std::string& path, const std::vector<std::string>& others,
                                size_t width) {
    const std::string text = AbbreviatePath(path, width);
    const size_t lastSlash = path.find_last_of('/');
    if (lastSlash == std::string::npos) return text;
    const PathParts parts = SplitPath(path, lastSlash);
    std::vector<bool> shown(parts.folders.size(), false);
    bool alike = false;
    for (const std::string& other : others) {
        if (other == path || AbbreviatePath(other, width) != text) continue;
        alike = true;
        const size_t otherSlash = other.find_last_of('/');
        if (otherSlash == std::string::npos) continue;
        if (const auto apart = FolderApart(parts, SplitPath(other, otherSlash)))
            shown[*apart] = true;
    }
    if (!alike) return text;
    ShowTail(parts, shown, width);
    return JoinShown(parts, shown);
}

// An ampersand in the path is doubled so that it shows instead of marking a key.
std::string RecentFileList::GetMenuText(size_t index) const {
    if (index >= paths_.size()) return {};
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "&" + std::string at -O2.
    std::string text = "&";
    text += std::to_string(index + 1);
    text += ' ';
    for (char c : ShortText(index)) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

} // namespace installer

namespace installer {

// Two entries that would still read alike (a folder only one of them has) show whole.
std::string RecentFileList::ShortText(size_t index) const {
    const std::string text = AbbreviatePathApart(paths_[index], paths_, kMenuPathWidth);
    for (const std::string& other : paths_)
        if (other != paths_[index] && AbbreviatePathApart(other, paths_, kMenuPathWidth) == text)
            return paths_[index];
    return text;
}

} // namespace installer
