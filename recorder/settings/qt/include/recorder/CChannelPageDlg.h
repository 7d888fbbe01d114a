#pragma once
// One channel's page of the Channel Setting dialog: the record's boxes and lists, the recording
// file browser and the live preview. Its values live in a ChannelPageModel; the widgets show
// them (ShowControls) and hand the user's edits back (ReadControls). The dialog's one preview
// sink connects the shown page's record to the page's preview window.
#include "recorder/ChannelPageModel.h"
#include "recorder/ChannelSettingServices.h"
#include "recorder/preview/CPreviewSink.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace recorder {

class CPreviewWnd;

class CChannelPageDlg : public QWidget {
public:
    CChannelPageDlg(ChannelPageModel& model, CPreviewSink& sink, ChannelSettingServices& services,
                    QWidget* parent = nullptr);

    ChannelPageModel& Model() { return model_; }

    // The record into the model, the model into the widgets.
    void LoadControls();
    // The widgets into the record, or the first box that refuses its input (record unchanged).
    std::optional<PageInputError> StoreControls();
    void ReadControls();
    void ShowControls();
    // Puts the keyboard focus into the box a refusal names.
    void FocusField(PageField field);

    // Button 1034: the page is stored and the preview restarts with its values; input the
    // record cannot hold is refused first, leaving the running preview alone.
    void OnConnect();
    // The preview shows the record as last stored (the page coming into view).
    void StartPreview();
    // The preview goes idle; its connection ends when the sink serves this page.
    void StopPreview();
    void OnBrowse(); // button 1042

    QLineEdit* HostEdit() const { return host_; }
    QLineEdit* PortEdit() const { return port_; }
    QLineEdit* UserEdit() const { return user_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* MaxSizeEdit() const { return maxSize_; }
    QLineEdit* FilePathEdit() const { return filePath_; }
    QComboBox* CameraList() const { return camera_; }
    QComboBox* SizeList() const { return size_; }
    QComboBox* RateList() const { return rate_; }
    QPushButton* ConnectButton() const { return connect_; }
    QPushButton* BrowseButton() const { return browse_; }
    CPreviewWnd* Preview() const { return preview_; }

private:
    QWidget* BuildNetworkGroup();
    QWidget* BuildDisplayGroup();
    QWidget* BuildRecordGroup();
    QWidget* BuildPreviewGroup();

    ChannelPageModel& model_;
    CPreviewSink& sink_;
    ChannelSettingServices& services_;
    QLineEdit* host_;
    QLineEdit* port_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* name_;
    QLineEdit* maxSize_;
    QLineEdit* filePath_;
    QComboBox* camera_;
    QComboBox* size_;
    QComboBox* rate_;
    QPushButton* browse_;
    QPushButton* connect_;
    CPreviewWnd* preview_ = nullptr;
};

} // namespace recorder
