#include "installer/RecentFileList.h"

#include <algorithm>

namespace installer {

RecentFileList::RecentFileList(RecentFileStore& store, size_t size) : store_(store), size_(size) {
    for (std::string& path : store_.Load()) {
        if (paths_.size() == size_) break;
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(std::move(path));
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

// An ampersand in the name is doubled so that it shows instead of marking a key.
std::string RecentFileList::GetMenuText(size_t index) const {
    if (index >= paths_.size()) return {};
    const std::string& path = paths_[index];
    const size_t slash = path.find_last_of('/');
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "&" + std::string at -O2.
    std::string text = "&";
    text += std::to_string(index + 1);
    text += ' ';
    for (char c : slash == std::string::npos ? path : path.substr(slash + 1)) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

} // namespace installer
