#pragma once
// The pop-up a channel window shows while the mouse rests on it: channel number, NET name,
// picture time, and the recording and connected icons. No caption, a thin border.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace recorder {
class ChannelWindowModel;
}

namespace recorder::qt {

class CChannelInfoDlg : public QWidget {
public:
    CChannelInfoDlg(ChannelWindowModel& owner, QWidget* parent);

    // Shows the owner's current texts and icons.
    void Fill();
    // Fill, when shown.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ChannelWindowModel& Owner;
    QLineEdit* ChannelEdit; // 1007
    QLineEdit* NameEdit;    // 1008
    QLineEdit* TimeEdit;    // 1009
    QLabel* RecordingIcon;  // 1066
    QLabel* ConnectedIcon;  // 1065
};

} // namespace recorder::qt
