#pragma once
// The logic of one channel page (CChannelPageDlg) without its window: the controls' values and
// the record they are loaded from and stored into. The window only mirrors Controls().
#include "recorder/CHANNEL_INFO.h"
#include "recorder/PageControls.h"

#include <optional>
#include <string>
#include <string_view>

namespace recorder {

enum class PageField { Host, Port, User, Password, Name, MaxSize, FilePath };

struct PageInputError {
    PageField field;
    std::string message;
};

class ChannelPageModel {
public:
    ChannelPageModel(CHANNEL_INFO* record, std::string defaultPassword);

    CHANNEL_INFO* Record() const { return record_; }
    PageControls& Controls() { return controls_; }
    const PageControls& Controls() const { return controls_; }

    // Texts from the record's fields, "Max size" in decimal; each list emptied, refilled with its
    // table's labels and the record's row selected (none when the row is outside the table).
    void LoadControls();
    // FillDefaultName, then every box into the record. Input that does not fit is refused with
    // the first failing box: the record is then left entirely as it was.
    std::optional<PageInputError> StoreControls();
    // An empty NET name with a host becomes "(host)".
    void FillDefaultName();
    // The controls of a new channel; "Max size" and "File Path" only when asked.
    void SetDefaults(bool withRecordFields);
    // Source controls into target controls; "Max size" and "File Path" only when asked.
    static void CopyFields(const PageControls& source, PageControls& target, bool withRecordFields);

    // The name the recording-file browser proposes: "chl01" for record Index 0.
    std::string ProposedRecordingName() const;

private:
    CHANNEL_INFO* record_;
    std::string defaultPassword_;
    PageControls controls_;
};

} // namespace recorder
