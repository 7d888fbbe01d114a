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

// A path shortened to at most width characters as the classic recent-file menus did: whole
// when it fits; else the first folder, "/...", and as many of the last folders as fit before
// the file name ("/home/.../siteA/cameras.fwp"); the file name alone when not even
// "/first/.../name" fits. The file name is never cut.
std::string AbbreviatePath(const std::string& path, size_t width);
// As AbbreviatePath, but when another of the paths would read the same, the folders that tell
// them apart are shown too (however wide that makes the text), with the last folders that still
// fit in width.
std::string AbbreviatePathApart(const std::string& path, const std::vector<std::string>& others,
                                size_t width);

class RecentFileList {
public:
    RecentFileList(RecentFileStore& store, size_t size);

    // Puts path first (once), drops what falls off the end, and stores the list.
    void Add(const std::string& path);
    void Remove(size_t index);
    const std::vector<std::string>& GetPaths() const { return paths_; }
    // "&1 /home/.../siteA/name.fwp": the menu text of an entry, its path shortened to
    // kMenuPathWidth characters (AbbreviatePath) unless the folders that tell it from another
    // entry need more (AbbreviatePathApart).
    std::string GetMenuText(size_t index) const;

    static constexpr size_t kMenuPathWidth = 30;

private:
    std::string ShortText(size_t index) const;

    RecentFileStore& store_;
    size_t size_;
    std::vector<std::string> paths_;
};

} // namespace installer
