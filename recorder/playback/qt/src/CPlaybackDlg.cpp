/*
 * Builds the playback window from rectangles in dialog units and ties its widgets to a
 * PlaybackController, which holds the playback state. Input runs from widget signals to the
 * controller's handlers; the controller answers through its Changed callback, and Refresh rewrites
 * the widgets from its state with their signals blocked, so a redraw does not come back as input.
 * A render runs inside the button's click handler and serves events between frames, so a request
 * to close during it is only noted and carried out afterwards. The widgets are built before the
 * controller, which needs the image window, and outlive it.
 */
#include "recorder/playback/CPlaybackDlg.h"

#include "recorder/ChannelTable.h"
#include "recorder/PellumTexts.h"
#include "recorder/playback/SelectionSlider.h"
#include "platform/EventLoop.h"
#include "platform/QtDialogUnits.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace recorder {
namespace {

using platform::DialogRect;

// Control positions of dialog 130, in dialog units.
constexpr DialogRect kChannelGroup{4, 5, 217, 29};
constexpr DialogRect kChannelList{10, 15, 204, 69};
constexpr DialogRect kImageGroup{4, 36, 217, 184};
constexpr DialogRect kImage{10, 47, 205, 170};
constexpr DialogRect kStop{10, 227, 26, 16};
constexpr DialogRect kPlay{37, 227, 26, 16};
constexpr DialogRect kPause{64, 227, 26, 16};
constexpr DialogRect kPrev{91, 227, 26, 16};
constexpr DialogRect kNext{118, 227, 26, 16};
constexpr DialogRect kSpeedLabel{147, 230, 56, 9};
// The height is that of the open list: 227 + 72 = 299 would pass the dialog's 289, so dropDown
// replaces it with the height of one line.
constexpr DialogRect kSpeedList{204, 227, 62, 72};
constexpr DialogRect kSlider{10, 245, 334, 15};
constexpr DialogRect kRenderGroup{227, 5, 120, 67};
constexpr DialogRect kSelStart{230, 20, 28, 15};
constexpr DialogRect kSelEnd{260, 20, 28, 15};
constexpr DialogRect kOutputFile{289, 20, 54, 15};
constexpr DialogRect kOutputEdit{230, 39, 113, 13};
constexpr DialogRect kRenderNow{230, 54, 113, 13};
constexpr DialogRect kClose{285, 267, 65, 16};
// Only the size is used, as the fixed window size. The lowest control, Close, ends at 267 + 16 =
// 283 of the 289 units.
constexpr DialogRect kDialog{0, 0, 354, 289};

// Converts dialog units to pixels for one font. The units depend on that font, so a Placer made
// before the dialog's font is set would lay everything out wrongly.
class Placer {
public:
    explicit Placer(const QFont& font) : units_(platform::dialogUnitsForFont(font)) {}
    QRect rect(const DialogRect& r) const {
        const DialogRect pixels = units_.toPixelsBySize(r);
        return QRect(pixels.x, pixels.y, pixels.width, pixels.height);
    }
    // A drop-down list's template height includes its open list; closed it is one line high.
    QRect dropDown(const DialogRect& r, int lineHeight) const {
        QRect box = rect(r);
        box.setHeight(lineHeight);
        return box;
    }

private:
    platform::DialogUnits units_;
};

// Returns the widget with its own type, so that creating, placing and storing it fit in one
// expression.
template <typename Widget>
Widget* place(Widget* widget, const QRect& rect) {
    widget->setGeometry(rect);
    return widget;
}

} // namespace

CPlaybackDlg::CPlaybackDlg(QWidget* parent, std::span<CHANNEL_INFO> channels,
                           platform::EventLoop& loop, platform::FileChooser* files,
                           platform::MessageBoxService* messages)
    : QDialog(parent) {
    if (!files) OwnFiles = std::make_unique<platform::QtFileChooser>(this);
    if (!messages) OwnMessages = std::make_unique<platform::QtMessageBox>(this);
    // Has to come before the controller, which is given *Image.
    BuildControls();
    Controller = std::make_unique<PlaybackController>(
        channels, *Image,
        PlaybackServices{loop, files ? *files : *OwnFiles, messages ? *messages : *OwnMessages});
    // Set only now because Refresh reads the Controller member, which is still null while the
    // controller is being constructed.
    Controller->Changed = [this] { Refresh(); };
    // Repaints and Escape get through between rendered frames; the controls are disabled.
    Controller->ServeInput = [] { QApplication::processEvents(); };
    ConnectControls();
}

CPlaybackDlg::~CPlaybackDlg() {
    // OnDestroy: the recording closes while the image window still exists.
    Controller->Changed = nullptr;
    // Changed is cleared by now, so closing the recording cannot trigger a redraw of a dialog that
    // is being destroyed.
    Controller->OnDestroy();
    // The child widgets are deleted later, by the base class destructor, so the view the
    // controller refers to is still there.
    Controller.reset();
}

void CPlaybackDlg::BuildControls() {
    setWindowTitle(QString::fromUtf8(texts::kPlaybackCaption));
    setFont(QFont("Arial", 9));
    // Takes the font just set above; the order of these two steps matters.
    const Placer at(font());
    setFixedSize(at.rect(kDialog).size());
    const auto button = [this, &at](const char* text, const DialogRect& r) {
        return place(new QPushButton(QString::fromUtf8(text), this), at.rect(r));
    };
    place(new QGroupBox("Channel", this), at.rect(kChannelGroup));
    place(new QGroupBox("Image", this), at.rect(kImageGroup));
    place(new QGroupBox("Rendering To AVI ", this), at.rect(kRenderGroup));
    ChannelList = new QComboBox(this);
    ChannelList->setGeometry(at.dropDown(kChannelList, ChannelList->sizeHint().height()));
    Image = place(new CPreviewWnd(this), at.rect(kImage));
    StopButton = button("Stop", kStop);
    PlayButton = button("Play", kPlay);
    PauseButton = button("Pause", kPause);
    PrevButton = button("Prev", kPrev);
    NextButton = button("Next", kNext);
    SpeedLabel = place(new QLabel("Playback Speed :", this), at.rect(kSpeedLabel));
    SpeedList = new QComboBox(this);
    SpeedList->setGeometry(at.dropDown(kSpeedList, SpeedList->sizeHint().height()));
    // The classic label is narrower than its text in this font: the label grows to its text and
    // the speed list moves right by as much (there is room before the dialog's edge).
    const QSize text = SpeedLabel->sizeHint();
    QRect label = SpeedLabel->geometry();
    if (text.width() > label.width() || text.height() > label.height()) {
        label.setWidth(std::max(label.width(), text.width()));
        label.setHeight(std::max(label.height(), text.height()));
        // The centre's x is read after the widening, so the left edge stays put and the label only
        // moves vertically, to the middle of the speed list.
        label.moveCenter(QPoint(label.center().x(), SpeedList->geometry().center().y()));
        SpeedLabel->setGeometry(label);
        // Keeps the template's distance between label and list. For example, with a label ending
        // at pixel 279 and a list starting at 290 the gap is 11; if the label grows by 20 to end
        // at 299, the shift is 299 + 11 - 290 = 20. If only the height grew, the shift is 0 and
        // the list stays.
        const int gap = at.rect(kSpeedList).left() - at.rect(kSpeedLabel).right();
        const int shift = label.right() + gap - SpeedList->geometry().left();
        if (shift > 0) SpeedList->move(SpeedList->x() + shift, SpeedList->y());
    }
    Slider = place(new SelectionSlider(this), at.rect(kSlider));
    SelStartButton = button("SelStart", kSelStart);
    SelEndButton = button("SelEnd", kSelEnd);
    OutputButton = button("Output File...", kOutputFile);
    OutputEdit = place(new QLineEdit(this), at.rect(kOutputEdit));
    RenderButton = button("Render Now", kRenderNow);
    CloseButton = button("Close", kClose);
    // Qt makes a dialog's push buttons auto-default, so Enter in the output-file box would
    // otherwise click one of them.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

// The combo boxes use activated, which fires only on a user's choice and also when the current
// entry is chosen again, so "Other File ..." can be picked twice in a row. The lambdas hold a
// plain pointer to the controller, which lives until the destructor. Render and Close go through
// the dialog's own methods because they share CloseAfterRender.
void CPlaybackDlg::ConnectControls() {
    PlaybackController* c = Controller.get();
    connect(ChannelList, &QComboBox::activated, this,
            [c](int entry) { c->OnSelchangeChannel(entry); });
    connect(SpeedList, &QComboBox::activated, this, [c](int entry) { c->OnSelchangeSpeed(entry); });
    connect(StopButton, &QPushButton::clicked, this, [c] { c->OnStop(); });
    connect(PlayButton, &QPushButton::clicked, this, [c] { c->OnPlay(); });
    connect(PauseButton, &QPushButton::clicked, this, [c] { c->OnPause(); });
    connect(PrevButton, &QPushButton::clicked, this, [c] { c->OnPrev(); });
    connect(NextButton, &QPushButton::clicked, this, [c] { c->OnNext(); });
    connect(SelStartButton, &QPushButton::clicked, this, [c] { c->OnSelStart(); });
    connect(SelEndButton, &QPushButton::clicked, this, [c] { c->OnSelEnd(); });
    connect(OutputButton, &QPushButton::clicked, this, [c] { c->OnOutputFile(); });
    connect(RenderButton, &QPushButton::clicked, this, [this] { RenderNow(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(Slider, &QSlider::valueChanged, this, [c](int position) { c->OnHScroll(position); });
    connect(OutputEdit, &QLineEdit::textEdited, this,
            [c](const QString& text) { c->SetOutputText(text.toStdString()); });
}

void CPlaybackDlg::OnInitDialog() {
    if (Initialised) return;
    // Set before the controller runs: a chooser or message box it opens may run a nested event
    // loop, and a second call arriving from there must return at once.
    Initialised = true;
    {
        // Refresh places blockers of its own inside this call. QSignalBlocker restores the earlier
        // state, so the lists stay blocked until these two go.
        const QSignalBlocker blockChannels(ChannelList);
        const QSignalBlocker blockSpeeds(SpeedList);
        // Fills the lists (Refresh, called before the recording opens), then may ask for a file
        // ("Other File ...") or tell that the recording holds no frames.
        Controller->OnInitDialog();
    }
    Refresh();
}

// The lists, once the controller has made their entries: filled before anything is asked.
void CPlaybackDlg::FillLists() {
    // Refresh calls this each time, so a list is filled only while it is empty. Before the
    // controller has entries the loop adds nothing, and a later call tries again.
    if (ChannelList->count() == 0)
        for (const std::string& entry : Controller->GetChannelEntries())
            ChannelList->addItem(QString::fromStdString(entry));
    if (SpeedList->count() == 0)
        for (const std::string& entry : Controller->GetSpeedEntries())
            SpeedList->addItem(QString::fromStdString(entry));
}

// The dialog shows before the preselected recording opens: what that says ("This recording
// holds no frames.", the file chooser of "Other File ...") comes up over the dialog.
int CPlaybackDlg::exec() {
    // A zero timer fires once the event loop inside QDialog::exec is running. If OnInitDialog was
    // already called directly, nothing is scheduled.
    if (!Initialised) QTimer::singleShot(0, this, [this] { OnInitDialog(); });
    return QDialog::exec();
}

void CPlaybackDlg::Refresh() {
    const PlaybackController& c = *Controller;
    const QSignalBlocker blockChannels(ChannelList);
    const QSignalBlocker blockSpeeds(SpeedList);
    // The slider needs this most: setRange and setValue emit valueChanged, which would reach
    // OnHScroll as if the user had moved it.
    const QSignalBlocker blockSlider(Slider);
    FillLists();
    if (ChannelList->count() > 0) ChannelList->setCurrentIndex(c.GetChannelEntry());
    if (SpeedList->count() > 0) SpeedList->setCurrentIndex(c.GetSpeedEntry());
    const PlaybackSlider& s = c.GetSlider();
    // The range goes first because setValue clamps to the current one: going from 0..10 to 0..100
    // with position 50, the reverse order would leave the slider at 10.
    Slider->setRange(s.min, s.max);
    Slider->setValue(s.pos);
    Slider->SetSelection(s.selStart, s.selEnd);
    // Written only when it differs, since setText moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (OutputEdit->text().toStdString() != c.GetOutputText())
        OutputEdit->setText(QString::fromStdString(c.GetOutputText()));
    // Two levels: a render turns everything off, while disabled playback controls alone affect
    // just the first group below.
    const bool input = c.IsInputEnabled();
    const bool playback = input && c.ArePlaybackControlsEnabled();
    for (QWidget* w : {static_cast<QWidget*>(StopButton), static_cast<QWidget*>(PauseButton),
                       static_cast<QWidget*>(PlayButton), static_cast<QWidget*>(PrevButton),
                       static_cast<QWidget*>(NextButton), static_cast<QWidget*>(Slider),
                       static_cast<QWidget*>(RenderButton)})
        w->setEnabled(playback);
    // These stay usable when playback is disabled, so that another channel or file can be chosen
    // or the dialog closed.
    for (QWidget* w : {static_cast<QWidget*>(ChannelList), static_cast<QWidget*>(SpeedList),
                       static_cast<QWidget*>(SelStartButton), static_cast<QWidget*>(SelEndButton),
                       static_cast<QWidget*>(OutputButton), static_cast<QWidget*>(OutputEdit),
                       static_cast<QWidget*>(CloseButton)})
        w->setEnabled(input);
}

void CPlaybackDlg::RenderNow() {
    Controller->OnRenderNow();
    // OnRenderNow has served events between frames, so reject may have run meanwhile and set this
    // flag. The base class's reject is called directly, as there is no render left to cancel.
    if (CloseAfterRender) {
        CloseAfterRender = false;
        QDialog::reject();
    }
}

// The Close button is disabled during a render, so it is the window's close box that gets here
// then. Leaving the dialog visible makes Qt ignore that close event.
void CPlaybackDlg::reject() {
    // Closing while a render runs ends the render after its frame, then the dialog.
    if (Controller->CancelRender()) {
        CloseAfterRender = true;
        return;
    }
    QDialog::reject();
}

// Escape is caught before QDialog sees it, because the base class would call reject, which also
// closes the dialog after the render. With no render running, Escape takes that usual path and
// closes it.
void CPlaybackDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && Controller->CancelRender()) {
        event->accept(); // Escape ends the render; the dialog stays
        return;
    }
    QDialog::keyPressEvent(event);
}

int runPlaybackDialog(QWidget* parent, std::span<CHANNEL_INFO> channels, int channel,
                      platform::EventLoop& loop) {
    CPlaybackDlg dialog(parent, channels, loop);
    // Must come before exec, which opens the channel selected here.
    dialog.SetChannel(channel);
    return dialog.exec();
}

int runPlaybackDialog(QWidget* parent, int channel) {
    ChannelTable& table = g_ChannelTable();
    // The span covers the program's own table, so the dialog works on the live records and not on
    // copies.
    return runPlaybackDialog(parent, std::span(table.data(), table.size()), channel,
                             platform::EventLoop::requireCurrent());
}

} // namespace recorder
