#pragma once
// "Network Communication": the modal progress dialog of one exchange. A thin window over
// `NetCommEngine`: it shows the bar and the Stop button, feeds the engine its timer (id 100)
// and its Stop, and ends when the engine says so. Stop, Enter, Escape and the close box all
// act as Stop.
#include "installer/NetCommEngine.h"
#include "platform/MessageTarget.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace installer {

class CNetCommDlg : public QDialog, public platform::MessageTarget, private NetCommWindow {
public:
    CNetCommDlg(int operation, CDeviceSocket* socket, NetCommOwner* owner, void* list, int* index,
                QWidget* parent, platform::EventLoop& loop);
    ~CNetCommDlg() override;

    // Runs the exchange modally; kDialogOk after Finish, kDialogCancel otherwise.
    int DoModal();

    NetCommEngine& GetEngine() { return engine_; }
    QProgressBar* GetProgress() const { return progress_; }

    void reject() override;

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    void SetTimer(int id, int ms) override;
    void ShowProgress(int pos, int upper) override;
    void DisableStop() override;
    void Pause(int ms) override;
    void EndDialog(int result) override;

    NetCommEngine engine_;
    QProgressBar* progress_;
    QPushButton* stop_;
};

} // namespace installer
