/*
 * Records each request, then answers from the queue in order, or with the style's default button
 * once that is empty.
 */
#include "platform/ScriptedMessageBox.h"

namespace platform {

int ScriptedMessageBox::show(const MessageBoxRequest& request) {
    shown.push_back(request);
    if (answers_.empty()) return defaultButton(request.style);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace platform
