#pragma once
// A MessageBoxService for tests: records every box and answers from a script; with the script
// empty it presses the default button.
#include "platform/MessageBoxService.h"

#include <deque>
#include <vector>

namespace platform {

class ScriptedMessageBox final : public MessageBoxService {
public:
    void setNextAnswer(int answer) { answers_.push_back(answer); }
    int show(const MessageBoxRequest& request) override;
    void beep(std::uint32_t type) override { beeps.push_back(type); }

    std::vector<MessageBoxRequest> shown;
    std::vector<std::uint32_t> beeps;

private:
    std::deque<int> answers_;
};

} // namespace platform
