/*
 * Keeps the recent file paths in QSettings under numbered entries, which Load and Save both name
 * through key.
 */
#include "installer/QtRecentFileStore.h"

#include "installer/FenwitCommands.h"

#include <QSettings>

namespace installer {

namespace {
QString key(int i) { return QString("Recent File List/File%1").arg(i + 1); }
} // namespace

std::vector<std::string> QtRecentFileStore::Load() {
    QSettings store("Local AppWizard-Generated Applications", "Fenwit");
    std::vector<std::string> paths;
    // The result has kRecentFileCount entries whatever is stored; a missing one reads as an empty
    // string.
    for (int i = 0; i < kRecentFileCount; ++i)
        paths.push_back(store.value(key(i)).toString().toStdString());
    return paths;
}

void QtRecentFileStore::Save(const std::vector<std::string>& paths) {
    QSettings store("Local AppWizard-Generated Applications", "Fenwit");
    for (int i = 0; i < kRecentFileCount; ++i) {
        // Entries past the end of a shorter list are removed, or Load would bring old paths back.
        if (size_t(i) < paths.size())
            store.setValue(key(i), QString::fromStdString(paths[size_t(i)]));
        else
            store.remove(key(i));
    }
}

} // namespace installer
