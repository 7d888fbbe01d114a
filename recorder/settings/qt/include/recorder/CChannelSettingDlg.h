#pragma once
// "Channel Setting": the sixteen channel pages on their own copy of the channel table, one shown
// at a time under the drag tabs with its live preview, and "Load...", "Save..." and "Paste".
// Closing the dialog ends the preview's connection. OK stores every page
// first and stays open on input a record cannot hold; the caller takes Table() only after OK
// (runChannelSettingDialog does both).
#include "recorder/CChannelTabCtrl.h"
#include "recorder/ChannelSettingModel.h"
#include "recorder/ChannelSettingServices.h"

#include <QDialog>

class QPushButton;
class QStackedWidget;

namespace recorder {

class CChannelSettingDlg : public QDialog {
public:
    CChannelSettingDlg(const ChannelTable& table, ChannelSettingServices& services,
                       QWidget* parent = nullptr);
    ~CChannelSettingDlg() override;

    void SetFirstPage(uint32_t index) { model_.SetFirstPage(index); }
    const ChannelTable& Table() const { return model_.Table(); }

    // The page comes into view; the tab strip's selection is left as it is.
    void ShowPage(int index);
    int ShownPage() const;
    void OnSelChangeTab();
    void Save();  // button 1059
    void Load();  // button 1058
    void Paste(); // button 1060
    // False when a page refuses its input: the message is shown, the page and box come up.
    bool StoreAllPages();
    void LoadAllPages();

    void accept() override;
    void done(int result) override;

    CChannelTabCtrl* TabCtrl() const { return tabs_; }
    CChannelPageDlg* Page(int index) const { return tabs_->GetPage(index); }
    const CPreviewSink& PreviewSink() const { return sink_; }
    QPushButton* LoadButton() const { return load_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* PasteButton() const { return paste_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void Tell(const std::string& text);

    ChannelSettingModel model_;
    ChannelSettingServices& services_;
    CPreviewSink sink_;
    CChannelTabCtrl* tabs_;
    QStackedWidget* pageArea_;
    QPushButton* load_;
    QPushButton* save_;
    QPushButton* paste_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool initialised_ = false;
};

// Runs the dialog modally on a copy of the table, opened on firstPage; the table takes the
// dialog's copy only when it ends with OK (true).
bool runChannelSettingDialog(QWidget* parent, ChannelTable& table, uint32_t firstPage,
                             ChannelSettingServices& services);
// The same with the program's services: Qt message boxes, file dialogs and clipboard, and the
// preview's sockets on the calling thread's event loop.
bool runChannelSettingDialog(QWidget* parent, ChannelTable& table, uint32_t firstPage);

} // namespace recorder
