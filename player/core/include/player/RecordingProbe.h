#pragma once
// ProbeRecordingFile as the open-file list sees it: the main form makes a fresh ".dvr" frame
// source the current one, opens the file and reads its start and end.
#include <optional>
#include <string>

#include <platform/SystemTime.h>

namespace player {

struct ProbeInfo {
    bool StartTimeFound = false;
    bool EndTimeFound = false;
    platform::SYSTEMTIME StartTime{};
    platform::SYSTEMTIME EndTime{};
    bool IsPal = false;
};

class RecordingProber {
public:
    virtual ~RecordingProber() = default;
    // None when the path is not a ".dvr" file or does not open.
    virtual std::optional<ProbeInfo> ProbeRecordingFile(const std::string& path,
                                                        int videoFormat) = 0;
};

} // namespace player
