#pragma once
// Where a channel's recording lives on this system: the stored ".dbt" path, with a drive path
// ("c:\chl01.dbt") mapped under the recorder's data folder.
#include <optional>
#include <string>
#include <string_view>

namespace recorder {

// Nothing for an empty path or a drive path that climbs out of the data folder.
std::optional<std::string> recordingPath(std::string_view stored);

// Creates the folders above a mapped drive path, as a Windows drive root always exists;
// other paths are left as the user gave them.
void prepareRecordingFolder(std::string_view stored, const std::string& path);

} // namespace recorder
