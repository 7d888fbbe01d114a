/*
 * Ties a Qt dialog to the exchange engine, which decides what happens while the window only shows
 * it. DoModal starts the engine from inside the modal loop, timer ticks and Stop requests are
 * passed to it, and it answers through the NetCommWindow overrides that move the bar, disable the
 * button, pause and close.
 */
#include "installer/CNetCommDlg.h"

#include "installer/InstallerTexts.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer {

CNetCommDlg::CNetCommDlg(int operation, CDeviceSocket* socket, NetCommOwner* owner, void* list,
                         int* index, QWidget* parent, platform::EventLoop& loop)
    : QDialog(parent), platform::MessageTarget(loop),
      engine_(operation, socket, owner, list, index, *this), progress_(new QProgressBar(this)),
      stop_(new QPushButton(
          QString::fromUtf8(texts::kStopButton.data(), qsizetype(texts::kStopButton.size())),
          this)) {
    setWindowTitle(
        QString::fromUtf8(texts::kNetCommCaption.data(), qsizetype(texts::kNetCommCaption.size())));
    setModal(true);
    progress_->setTextVisible(false);
    progress_->setRange(0, NetCommEngine::kProgressUpper);
    stop_->setDefault(true); // Enter stops as well
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    connect(stop_, &QPushButton::clicked, this, &CNetCommDlg::reject);
}

CNetCommDlg::~CNetCommDlg() = default;

int CNetCommDlg::DoModal() {
    // The start event goes out once the modal loop runs, so an owner may end the dialog at once.
    loop().post([this] { engine_.OnInitDialog(); });
    exec();
    // The result comes from the engine, not from exec, and any value but kDialogOk is reported as
    // a cancel.
    return engine_.GetResult() == kDialogOk ? kDialogOk : kDialogCancel;
}

// Qt brings Escape and the close box here too. The base reject is not called, so the window stays
// open until the engine calls EndDialog.
void CNetCommDlg::reject() { engine_.OnCancel(); }

void CNetCommDlg::OnTimer(std::uintptr_t id) { engine_.OnTimer(int(id)); }

void CNetCommDlg::SetTimer(int id, int ms) {
    platform::MessageTarget::SetTimer(std::uintptr_t(id), std::uint32_t(ms));
}

void CNetCommDlg::ShowProgress(int pos, int upper) {
    progress_->setRange(0, upper);
    progress_->setValue(pos);
}

void CNetCommDlg::DisableStop() { stop_->setEnabled(false); }

void CNetCommDlg::Pause(int ms) {
    progress_->repaint(); // show the full bar during the pause
    loop().sleep(std::uint32_t(ms));
}

void CNetCommDlg::EndDialog(int result) {
    // The timer stops first, so no further tick is asked for once the dialog has ended.
    KillTimer(NetCommEngine::kTimerId);
    // Closes through done, because the overridden reject would only lead back to the engine.
    QDialog::done(result == kDialogOk ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace installer
