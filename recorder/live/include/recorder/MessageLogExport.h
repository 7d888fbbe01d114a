#pragma once
// `CPellumDlg::SaveLog` ("Save as..."): asks for a file, proposing "message.csv", and writes
// the message list there.
#include "recorder/MessageListModel.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"

namespace recorder {

// True when the file was written; false when the user cancelled, answered No to replacing an
// existing file, or the file could not be written (then a message box says so and nothing at
// that path changed).
bool SaveLog(const MessageListModel& rows, platform::FileChooser& chooser,
             platform::MessageBoxService& messageBoxes);

} // namespace recorder
