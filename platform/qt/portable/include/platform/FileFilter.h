#pragma once
// Windows file-dialog filters ("DBT Files (*.dbt)|*.dbt|All Files (*.*)|*.*||", or the VCL
// form "DVR files |*.dvr;*.mpg") and their Qt form ("DBT Files (*.dbt);;All Files (*)").
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileFilterEntry {
    std::string name;                  // as written, its own "(...)" removed
    std::vector<std::string> patterns; // "*.*" becomes "*", which Windows means by it
};

// Pairs of name and pattern list up to the first empty field (the double NUL of the Windows
// form).
std::vector<FileFilterEntry> parseWindowsFilter(std::string_view filter);
// "Name (p1 p2);;Name2 (p3)".
std::string toQtFilter(const std::vector<FileFilterEntry>& entries);
std::string qtFilterEntry(const FileFilterEntry& entry);

} // namespace platform
