#pragma once
// The one question every save asks before it replaces a file the user named. It names the file
// that will really be written, after whatever the program does to the chosen name (upper case,
// an added extension), and the file dialogs never ask it themselves, so it is asked once.
#include "platform/FileSystem.h"
#include "platform/MessageBoxService.h"

#include <string>

namespace platform {

// The caption the save dialogs gave the question.
inline constexpr const char* kConfirmSaveAs = "Confirm Save As";

// "<path> already exists.\nDo you want to replace it?"
std::string replaceQuestion(const std::string& path);

// True when nothing is at path, or when the user answered Yes. Yes/No with No the default (and,
// in the Qt box, Escape's answer): a hurried Enter keeps the old file.
bool confirmReplace(FileSystem& files, MessageBoxService& messages, const std::string& caption,
                    const std::string& path);

} // namespace platform
