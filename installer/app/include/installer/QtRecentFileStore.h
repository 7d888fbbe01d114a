#pragma once
// The recent-file list in QSettings: organisation "Local AppWizard-Generated Applications",
// application "Fenwit", group "Recent File List", keys "File1" to "File4".
#include "installer/RecentFileList.h"

namespace installer {

class QtRecentFileStore : public RecentFileStore {
public:
    std::vector<std::string> Load() override;
    void Save(const std::vector<std::string>& paths) override;
};

} // namespace installer
