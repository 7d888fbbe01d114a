#pragma once
// MessageBoxService on QMessageBox: modal, owned by the given window (none: application-modal).
#include "platform/MessageBoxService.h"

class QWidget;

namespace platform {

class QtMessageBox final : public MessageBoxService {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    int show(const MessageBoxRequest& request) override;
    void beep(std::uint32_t type) override;

private:
    QWidget* owner_;
};

} // namespace platform
