/*
 * Asks before an existing file is replaced: a path without an identity is approved with no
 * message, otherwise only IDYES approves, and MB_DEFBUTTON2 makes No the default.
 */
#include "platform/ConfirmReplace.h"

namespace platform {

std::string replaceQuestion(const std::string& path) {
    return path + " already exists.\nDo you want to replace it?";
}

bool confirmReplace(FileSystem& files, MessageBoxService& messages, const std::string& caption,
                    const std::string& path) {
    if (!files.identityOf(path)) return true;
    return messages.show({caption, replaceQuestion(path),
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2}) == IDYES;
}

} // namespace platform
