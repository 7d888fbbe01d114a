#pragma once
// A FileChooser for tests: records every request and answers from a script (cancel when the
// script is empty).
#include "platform/FileChooser.h"

#include <deque>
#include <functional>
#include <vector>

namespace platform {

class ScriptedFileChooser final : public FileChooser {
public:
    void setNextPath(std::string path, int filterIndex = 1) {
        answers_.push_back(FileDialogResult{std::move(path), filterIndex});
    }
    void setNextCancel() { answers_.push_back(std::nullopt); }
    std::optional<FileDialogResult> choose(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (onChoose) onChoose(request);
        if (answers_.empty()) return std::nullopt;
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<FileDialogRequest> requests;
    // Called while the dialog would be up, before it answers: what the window shows meanwhile.
    std::function<void(const FileDialogRequest&)> onChoose;

private:
    std::deque<std::optional<FileDialogResult>> answers_;
};

} // namespace platform
