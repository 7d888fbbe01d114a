/*
 * Turns a left-button drag on the strip into a command. The press records the source tab, the move
 * only sets the cursor, and the release finds the target and posts reset or the command chosen
 * from the menu. OnCommand later takes both indices and calls the matching hook. The base class
 * still gets every mouse event, so a plain click selects a tab as usual.
 */
#include "recorder/CDragTabCtrl.h"

#include "recorder/SettingTexts.h"

#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>

namespace recorder {
namespace {
// The two drag cursors: over another tab a drop offers the menu; off the strip it resets.
const Qt::CursorShape kOverTabCursor = Qt::DragMoveCursor;
const Qt::CursorShape kOffStripCursor = Qt::CrossCursor;
} // namespace

CDragTabCtrl::CDragTabCtrl(QWidget* parent) : QTabBar(parent) {
    chooseFromMenu_ = [this](const QPoint& position) { return RunDropMenu(position); };
}

void CDragTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        source_ = tabAt(event->position().toPoint());
        capturing_ = source_ >= 0; // a press beside the tabs starts no drag
    }
    QTabBar::mousePressEvent(event);
}

void CDragTabCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (capturing_) {
        const int over = tabAt(event->position().toPoint());
        if (over < 0)
            setCursor(kOffStripCursor);
        else if (over == source_)
            setCursor(Qt::ArrowCursor);
        else
            setCursor(kOverTabCursor);
    }
    QTabBar::mouseMoveEvent(event);
}

void CDragTabCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (capturing_ && event->button() == Qt::LeftButton) {
        // The drag and its cursor end before the menu opens, since the menu runs an event loop of
        // its own.
        capturing_ = false;
        unsetCursor();
        target_ = tabAt(event->position().toPoint());
        if (target_ < 0) {
            PostCommand(ID_RESET_TAB);
        } else if (target_ != source_) {
            const int command = chooseFromMenu_(event->globalPosition().toPoint());
            if (command != 0) PostCommand(command);
        }
    }
    QTabBar::mouseReleaseEvent(event);
}

void CDragTabCtrl::PostCommand(int command) {
    // Queued, so the hook runs from the event loop after the release has been handled completely,
    // the base class's part included.
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
}

int CDragTabCtrl::RunDropMenu(const QPoint& screenPosition) {
    QMenu menu(this);
    const struct {
        const char* text;
        int command;
    } items[] = {{texts::kMenuMove, ID_MOVE_TAB},
                 {texts::kMenuCopy, ID_COPY_TAB},
                 {texts::kMenuSwap, ID_SWAP_TAB}};
    for (const auto& item : items) menu.addAction(item.text)->setData(item.command);
    menu.addSeparator();
    menu.addAction(texts::kMenuCancel)->setData(int(ID_CANCEL));
    QAction* chosen = menu.exec(screenPosition);
    // Null when the menu was closed without a choice; 0 matches none of the command numbers.
    return chosen ? chosen->data().toInt() : 0;
}

void CDragTabCtrl::OnCommand(int command) {
    // Lets 1171 to 1174 through; 1175 (Cancel) and 0 end here.
    if (command < ID_MOVE_TAB || command > ID_RESET_TAB) return;
    const int source = source_;
    const int target = target_;
    // Cleared before the hook runs, so the hook works on its own copies and already sees no drag.
    source_ = target_ = -1;
    switch (command) {
    case ID_MOVE_TAB: MoveTab(source, target); break;
    case ID_COPY_TAB: CopyTab(source, target); break;
    case ID_SWAP_TAB: SwapTab(source, target); break;
    case ID_RESET_TAB: ResetTab(source); break;
    }
}

void CDragTabCtrl::ResetTab(int) {}
void CDragTabCtrl::SwapTab(int, int) {}
void CDragTabCtrl::CopyTab(int, int) {}
void CDragTabCtrl::MoveTab(int, int) {}

} // namespace recorder
