#pragma once
// The File menu's four most recent files, newest first, kept in a RecentFileStore (QSettings
// under "Local AppWizard-Generated Applications" in the program).
#include <string>
#include <vector>

namespace installer {

class RecentFileStore {
public:
    virtual ~RecentFileStore() = default;
    virtual std::vector<std::string> Load() = 0;
    virtual void Save(const std::vector<std::string>& paths) = 0;
};

class MemoryRecentFileStore : public RecentFileStore {
public:
    std::vector<std::string> paths;
    std::vector<std::string> Load() override { return paths; }
    void Save(const std::vector<std::string>& p) override { paths = p; }
};

class RecentFileList {
public:
    RecentFileList(RecentFileStore& store, size_t size);

    // Puts path first (once), drops what falls off the end, and stores the list.
    void Add(const std::string& path);
    void Remove(size_t index);
    const std::vector<std::string>& GetPaths() const { return paths_; }
    // "&1 name.fwp": the menu text of an entry.
    std::string GetMenuText(size_t index) const;

private:
    RecentFileStore& store_;
    size_t size_;
    std::vector<std::string> paths_;
};

} // namespace installer
