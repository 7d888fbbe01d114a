/*
 * Builds the page of one channel and carries its values between the widgets and the page's
 * ChannelPageModel. ShowControls copies the model's controls into the widgets, ReadControls copies
 * them back, and StoreControls puts the model's own store between the two. "Connect" stores the
 * page first and then previews the stored record. The preview sink is shared with the other pages,
 * so a page binds it when its preview starts and lets go only of a binding that is its own.
 */
#include "recorder/CChannelPageDlg.h"

#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"
#include "recorder/PageInput.h"
#include "recorder/PellumTexts.h"
#include "recorder/SettingTexts.h"
#include "recorder/preview/CPreviewWnd.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace recorder {
namespace {

// The text is taken as UTF-8; bytes that are not valid UTF-8 come out as replacement characters.
QString qText(const std::string& text) { return QString::fromStdString(text); }

void showList(QComboBox* box, const ListControl& list) {
    box->clear(); // emptied before it is refilled, so a reload never doubles the rows
    for (const std::string& row : list.rows) box->addItem(qText(row));
    // Set after the rows are in, since a combo box can only select a row it already has; a
    // selection of -1 shows none.
    box->setCurrentIndex(list.selection);
}

// A box the user left as shown keeps the model's bytes, so text that is not UTF-8 (a record
// written elsewhere) survives being shown and stored again.
void readBox(const QLineEdit* box, std::string& text) {
    // For a stored "Caf\xE9" the box shows a replacement character in place of the last byte.
    // Storing the box's text unconditionally would write that character's three bytes over the
    // single E9, so only a text that differs from what was shown is taken.
    if (box->text() != qText(text)) text = box->text().toStdString();
}

} // namespace

// The edits, lists and buttons are created before the body because the group builders only arrange
// them. The preview window is the exception: BuildPreviewGroup creates it. LoadControls comes
// last, as it writes into widgets that must exist by then.
CChannelPageDlg::CChannelPageDlg(ChannelPageModel& model, CPreviewSink& sink,
                                 ChannelSettingServices& services, QWidget* parent)
    : QWidget(parent), model_(model), sink_(sink), services_(services), host_(new QLineEdit(this)),
      port_(new QLineEdit(this)), user_(new QLineEdit(this)), password_(new QLineEdit(this)),
      name_(new QLineEdit(this)), maxSize_(new QLineEdit(this)), filePath_(new QLineEdit(this)),
      camera_(new QComboBox(this)), size_(new QComboBox(this)), rate_(new QComboBox(this)),
      browse_(new QPushButton(texts::kBrowseButton, this)),
      connect_(new QPushButton(texts::kConnectButton, this)) {
    password_->setEchoMode(QLineEdit::Password);
    auto* left = new QVBoxLayout;
    left->addWidget(BuildNetworkGroup());
    left->addWidget(BuildDisplayGroup());
    left->addWidget(BuildRecordGroup());
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addWidget(BuildPreviewGroup(), 1);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(connect_, &QPushButton::clicked, this, [this] { OnConnect(); });
    LoadControls(); // OnInitDialog
}

QWidget* CChannelPageDlg::BuildNetworkGroup() {
    auto* group = new QGroupBox(texts::kNetworkGroup, this);
    auto* form = new QFormLayout(group);
    form->addRow(texts::kHostAddressLabel, host_);
    form->addRow(texts::kHostPortLabel, port_);
    form->addRow(texts::kUsernameLabel, user_);
    form->addRow(texts::kPasswordLabel, password_);
    form->addRow(texts::kReserveLabel, camera_);
    form->addRow(texts::kReserveLabel, size_);
    return group;
}

QWidget* CChannelPageDlg::BuildDisplayGroup() {
    auto* group = new QGroupBox(texts::kDisplayRecordGroup, this);
    auto* form = new QFormLayout(group);
    form->addRow(texts::kNetNameLabel, name_);
    form->addRow(texts::kUpdateFrequencyLabel, rate_);
    return group;
}

QWidget* CChannelPageDlg::BuildRecordGroup() {
    auto* group = new QGroupBox(texts::kRecordGroup, this);
    auto* form = new QFormLayout(group);
    auto* size = new QHBoxLayout;
    size->addWidget(maxSize_);
    size->addWidget(new QLabel(texts::kMaxSizeUnit, group));
    form->addRow(texts::kMaxSizeLabel, size);
    auto* hint = new QLabel(QString::fromStdString(maxSizeHint()), group);
    hint->setWordWrap(true);
    // The empty label puts the hint into the field column, right below the size it explains.
    form->addRow(QString(), hint);
    auto* path = new QHBoxLayout;
    path->addWidget(filePath_, 1);
    // A push button is wider by default than four dots need; the width follows the font, plus 12
    // pixels for the frame.
    browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance("....") + 12);
    path->addWidget(browse_);
    form->addRow(texts::kFilePathLabel, path);
    return group;
}

QWidget* CChannelPageDlg::BuildPreviewGroup() {
    auto* group = new QGroupBox(texts::kPreviewGroup, this);
    auto* layout = new QVBoxLayout(group);
    preview_ = new CPreviewWnd(group);
    preview_->setMinimumSize(324, 265); // a 320 x 240 picture below the title bar, in the border
    layout->addWidget(preview_, 1);
    layout->addWidget(connect_, 0, Qt::AlignRight);
    return group;
}

// The model renews its controls first; the other way round the widgets would show the values from
// before the load.
void CChannelPageDlg::LoadControls() {
    model_.LoadControls();
    ShowControls();
}

// Returns the refused field with its message, or nothing when the record took the input. The
// widgets are written again in both cases, so a caller that wants to mark text in a box does it
// after this call.
std::optional<PageInputError> CChannelPageDlg::StoreControls() {
    ReadControls();
    auto error = model_.StoreControls();
    ShowControls(); // the NET name may have been filled in
    return error;
}

void CChannelPageDlg::ReadControls() {
    PageControls& controls = model_.Controls();
    readBox(host_, controls.host);
    readBox(port_, controls.port);
    readBox(user_, controls.user);
    readBox(password_, controls.password);
    readBox(name_, controls.name);
    readBox(maxSize_, controls.maxSize);
    readBox(filePath_, controls.filePath);
    // Only the selection is read back from a list; its rows belong to the model and cannot be
    // edited here.
    controls.camera.selection = camera_->currentIndex();
    controls.size.selection = size_->currentIndex();
    controls.rate.selection = rate_->currentIndex();
}

void CChannelPageDlg::ShowControls() {
    const PageControls& controls = model_.Controls();
    host_->setText(qText(controls.host));
    port_->setText(qText(controls.port));
    user_->setText(qText(controls.user));
    password_->setText(qText(controls.password));
    name_->setText(qText(controls.name));
    maxSize_->setText(qText(controls.maxSize));
    filePath_->setText(qText(controls.filePath));
    showList(camera_, controls.camera);
    showList(size_, controls.size);
    showList(rate_, controls.rate);
}

void CChannelPageDlg::FocusField(PageField field) {
    // Indexed by the PageField value without a range check, so the order here must follow the
    // enum, and a new field needs its box at the matching place.
    QLineEdit* boxes[] = {host_, port_, user_, password_, name_, maxSize_, filePath_};
    QLineEdit* box = boxes[int(field)];
    box->setFocus();
    box->selectAll();
}

// Refused input returns before StopPreview, so a preview that is running goes on. Accepted input
// ends the old connection before the new one is bound.
void CChannelPageDlg::OnConnect() {
    if (auto error = StoreControls()) {
        services_.messages.show(
            {texts::kMessageCaption, error->message, platform::MB_OK | platform::MB_ICONWARNING});
        FocusField(error->field);
        return;
    }
    StopPreview();
    StartPreview();
}

// Works from the record, not from the widgets: text typed but not yet stored has no effect on the
// preview. OnConnect therefore stores first, while a change of tab previews what was stored last.
void CChannelPageDlg::StartPreview() {
    CHANNEL_INFO* record = model_.Record();
    preview_->Setup(fieldText(record->Name), 0, true);
    // Neither the dialog nor the page handles the connection events: no window to post them to.
    sink_.Bind(record, preview_, platform::WindowHandle());
}

void CChannelPageDlg::StopPreview() {
    // ShowPage calls this for every page but the shown one, also after that one has started: with
    // page 2 shown, pages 3 to 15 stop after page 2 has bound the sink. Without the test they
    // would cut its connection.
    if (sink_.GetTarget() == static_cast<CFrameStage*>(preview_)) sink_.Unbind();
    preview_->Close();
}

// Changes only the text in the "File Path" box; the record gets it at the next store. A cancelled
// file dialog leaves the box as it was.
void CChannelPageDlg::OnBrowse() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Save;
    request.defaultExtension = texts::kRecordingExtension;
    request.fileName = model_.ProposedRecordingName();
    // No replace question: recording appends to a ".dbt" that exists, nothing is replaced.
    request.filter = texts::kDbtFilter;
    if (auto chosen = services_.files.choose(request)) filePath_->setText(qText(chosen->path));
}

} // namespace recorder
