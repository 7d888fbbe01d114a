#pragma once
// TFormSetup: "Setup", the video format and the VBI protocol as two radio groups. It has no
// buttons; closing its frame ends it.
#include <player/PlayerDialogs.h>

class QWidget;

class QtSetupDialog final : public player::SetupDialog {
public:
    explicit QtSetupDialog(QWidget* owner) : owner_(owner) {}
    void Run(int& videoFormat, int& videoProtocol) override;

private:
    QWidget* owner_;
};
