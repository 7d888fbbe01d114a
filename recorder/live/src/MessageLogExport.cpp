/*
 * Lets the user pick a file and writes the message log to it as CSV, returning true only when the
 * file was written.
 */
#include "recorder/MessageLogExport.h"

#include "platform/ConfirmReplace.h"
#include "recorder/LiveTexts.h"

namespace recorder {

bool SaveLog(const MessageListModel& rows, platform::FileChooser& chooser,
             platform::MessageBoxService& messageBoxes) {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Save;
    request.fileName = texts::kLogFileName;
    request.filter = texts::kLogFileFilter;
    request.defaultExtension = texts::kLogFileExtension;
    std::optional<platform::FileDialogResult> chosen = chooser.choose(request);
    // A cancelled dialog or a refused replacement ends quietly with false; the path is read only
    // after a choice was made.
    if (!chosen || !platform::confirmReplace(platform::FileSystem::posix(), messageBoxes,
                                             platform::kConfirmSaveAs, chosen->path))
        return false;
    std::string error;
    if (rows.WriteCsv(chosen->path, &error)) return true;
    // Only a failed write shows a message, with the cause from WriteCsv below the path.
    messageBoxes.show({"", texts::fileCannotBeWritten(chosen->path) + "\n\n" + error,
                       platform::MB_OK | platform::MB_ICONWARNING});
    return false;
}

} // namespace recorder
