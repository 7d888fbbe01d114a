#pragma once
// FileChooser on QFileDialog; the Windows filter is converted to Qt's form.
#include "platform/FileChooser.h"

class QWidget;
class QFileDialog;

namespace platform {

class QtFileChooser final : public FileChooser {
public:
    explicit QtFileChooser(QWidget* owner = nullptr) : owner_(owner) {}
    std::optional<FileDialogResult> choose(const FileDialogRequest& request) override;

    // Sets up a dialog for the request without showing it (also for tests).
    static void configure(QFileDialog& dialog, const FileDialogRequest& request);
    static FileDialogResult resultOf(const QFileDialog& dialog);

private:
    QWidget* owner_;
};

} // namespace platform
