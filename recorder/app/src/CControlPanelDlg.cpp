/*
 * Builds the control panel from a table of dialog-unit positions and turns its clicks into command
 * numbers. Buttons and the logo both go through PostCommand, which calls onCommand later from the
 * event loop, while mouse moves over the background reach onMouseMove at once. Controls that can
 * be looked up are registered by number in Items, which GetDlgItem, GetButton and the view mode
 * methods rely on. The owner sets both callbacks after construction, and an unset one is skipped.
 */
#include "recorder/app/CControlPanelDlg.h"

#include "recorder/PellumDlgResources.h"
#include "recorder/app/DialogTemplate.h"
#include "recorder/qt/CIconStatic.h"
#include "recorder/qt/CMessageListCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace recorder::app {
namespace {

// A rectangle in dialog units, which DialogTemplate converts to pixels.
struct Place {
    int x, y, width, height;
};

// The template of dialog 148, in dialog units.
constexpr Place kRecordingGroup{4, 2, 127, 50};
constexpr Place kRecord{10, 13, 115, 15};
constexpr Place kStopAll{10, 32, 56, 14};
constexpr Place kStartAll{69, 32, 56, 14};
constexpr Place kLogo{22, 56, 90, 22};
constexpr Place kManagementGroup{4, 80, 127, 34};
constexpr Place kSetting{10, 93, 56, 14};
constexpr Place kPlayback{69, 93, 56, 14};
constexpr Place kMessageGroup{4, 116, 127, 200};
constexpr Place kMessageList{9, 127, 117, 166};
constexpr Place kClean{10, 297, 56, 14};
constexpr Place kSaveAs{69, 297, 56, 14};
constexpr Place kPageViewGroup{4, 318, 127, 78};
constexpr Place kPrev{10, 330, 24, 15};
constexpr Place kPageText{38, 330, 59, 15};
constexpr Place kNext{101, 330, 24, 15};
constexpr Place kViewSingle{10, 350, 36, 15};
constexpr Place kViewFour{49, 350, 37, 15};
constexpr Place kViewSixteen{89, 350, 36, 15};
constexpr Place kPopupCheck{10, 372, 115, 12};
constexpr Place kExit{40, 401, 56, 15};

void place(const DialogTemplate& layout, QWidget* widget, const Place& at) {
    layout.place(widget, at.x, at.y, at.width, at.height);
}

} // namespace

CControlPanelDlg::CControlPanelDlg(MessageListModel& messages, platform::DialogUnits units,
                                   QWidget* parent)
    : QWidget(parent) {
    const DialogTemplate layout(units);
    resize(layout.toPixels(0, 0, kPanelWidthDlu, kPanelHeightDlu).size());
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering over
    // the panel would go unnoticed.
    setMouseTracking(true);

    // A group box is a sibling of the controls drawn inside it, not their parent. It has to be
    // created before them, because later siblings are stacked on top and would otherwise be
    // covered.
    auto group = [&](const char* title, const Place& at) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        place(layout, box, at);
        box->setMouseTracking(true);
        // The box receives the mouse moves over its own area, so the filter passes them on as
        // moves over the panel.
        box->installEventFilter(this);
        return box;
    };
    auto button = [&](int id, const char* text, const Place& at) {
        QPushButton* b = AddButton(id, text, this);
        place(layout, b, at);
        return b;
    };

    group(texts::kGroupRecording, kRecordingGroup);
    button(IDC_RECORD, texts::kStart, kRecord);
    button(IDC_STOP_ALL, texts::kStopAll, kStopAll);
    button(IDC_START_ALL, texts::kStartAll, kStartAll);

    Logo = new qt::CIconStatic(this);
    const QRect logoArea = layout.toPixels(kLogo.x, kLogo.y, kLogo.width, kLogo.height);
    // The logo keeps its natural size and is centred in the template area instead of being
    // stretched to it.
    const QSize logoSize = Logo->sizeHint();
    Logo->setGeometry(
        QRect(logoArea.center() - QPoint(logoSize.width() / 2, logoSize.height() / 2), logoSize));
    Logo->setCursor(Qt::PointingHandCursor);
    // The filter is what makes the logo clickable.
    Logo->installEventFilter(this);
    Items[IDC_LOGO] = Logo;

    group(texts::kGroupManagement, kManagementGroup);
    button(IDC_SETTING, texts::kSetting, kSetting);
    button(IDC_PLAYBACK, texts::kPlayback, kPlayback);

    group(texts::kGroupMessage, kMessageGroup);
    MessageList = new qt::CMessageListCtrl(messages, this);
    place(layout, MessageList, kMessageList);
    Items[IDC_MESSAGE_LIST] = MessageList;
    button(IDC_CLEAN, texts::kClean, kClean);
    button(IDC_SAVE_LOG, texts::kSaveAs, kSaveAs);

    group(texts::kGroupPageView, kPageViewGroup);
    PrevButton = button(IDC_PREV_PAGE, texts::kPrev, kPrev);
    PageLabel = new QLabel(QString::fromLatin1(texts::kPageTemplate), this);
    PageLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PageLabel->setAlignment(Qt::AlignCenter);
    place(layout, PageLabel, kPageText);
    Items[IDC_PAGE_TEXT] = PageLabel;
    NextButton = button(IDC_NEXT_PAGE, texts::kNext, kNext);

    // Push-like radio buttons: checkable push buttons of one exclusive group.
    auto* views = new QButtonGroup(this);
    // These buttons also post their command when clicked, like the others; the group only makes
    // sure that checking one unchecks the rest.
    for (auto [id, text, at] : {std::tuple{IDC_VIEW_SINGLE, texts::kViewSingle, kViewSingle},
                                std::tuple{IDC_VIEW_FOUR, texts::kViewFour, kViewFour},
                                std::tuple{IDC_VIEW_SIXTEEN, texts::kViewSixteen, kViewSixteen}}) {
        QPushButton* b = button(id, text, at);
        b->setCheckable(true);
        views->addButton(b);
    }

    PopupCheck = new QCheckBox(QString::fromLatin1(texts::kEnablePopUp), this);
    place(layout, PopupCheck, kPopupCheck);
    Items[IDC_POPUP_CHECK] = PopupCheck;

    button(IDC_EXIT, texts::kExit, kExit);
}

// Creates a button, registers it under its number and connects it to PostCommand. The parent owns
// the button, and Items only refers to it.
QPushButton* CControlPanelDlg::AddButton(int id, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    // In a QDialog, push buttons are auto-default and Enter could trigger one of them.
    b->setAutoDefault(false);
    Items[id] = b;
    connect(b, &QPushButton::clicked, this, [this, id] { PostCommand(id); });
    return b;
}

void CControlPanelDlg::PostCommand(int id) {
    // The queued call lets the click handler return before the command runs, which matters for
    // commands that open a modal dialog or close the window. With the panel as context, Qt drops a
    // pending call if the panel is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Tested when the call runs, not when it is posted.
            if (onCommand) onCommand(id);
        },
        Qt::QueuedConnection);
}

uint32_t CControlPanelDlg::GetViewMode() const {
    for (auto [id, mode] : {std::pair{IDC_VIEW_SINGLE, 1u}, std::pair{IDC_VIEW_FOUR, 4u},
                            std::pair{IDC_VIEW_SIXTEEN, 16u}}) {
        if (GetButton(id)->isChecked()) return mode;
    }
    // Reached only while no view button is checked, as right after construction.
    return 0;
}

void CControlPanelDlg::CheckViewButton(uint32_t mode) {
    // Any mode other than 1 and 4 selects the sixteen view.
    const int id = mode == 1 ? IDC_VIEW_SINGLE : mode == 4 ? IDC_VIEW_FOUR : IDC_VIEW_SIXTEEN;
    // setChecked does not emit clicked, so no command is posted and the caller has to update the
    // layout itself.
    GetButton(id)->setChecked(true);
}

void CControlPanelDlg::SetPageText(const std::string& text) {
    // The text is kept beside the label as a std::string, so it can be read without converting
    // back.
    PageText = text;
    PageLabel->setText(QString::fromStdString(text));
}

QWidget* CControlPanelDlg::GetDlgItem(int id) const {
    auto it = Items.find(id);
    // An unknown number gives nullptr.
    return it == Items.end() ? nullptr : it->second;
}

QAbstractButton* CControlPanelDlg::GetButton(int id) const {
    // Also gives nullptr for a control that is not a button, such as the page label; the cast
    // accepts a null pointer.
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

// The logo is a static with click notification; the group boxes are part of the panel's
// background for hovering.
bool CControlPanelDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only the release of the left button counts as a click on the logo.
    if (watched == Logo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        PostCommand(IDC_LOGO);
    } else if (event->type() == QEvent::MouseMove && onMouseMove) {
        // Moves over the logo arrive here too, since it has the same filter installed.
        onMouseMove();
    }
    // The event is passed on, not consumed, so the watched widget still handles it.
    return QWidget::eventFilter(watched, event);
}

void CControlPanelDlg::mouseMoveEvent(QMouseEvent* event) {
    // Covers the bare panel between the controls, which the event filter does not see.
    if (onMouseMove) onMouseMove();
    QWidget::mouseMoveEvent(event);
}

} // namespace recorder::app
