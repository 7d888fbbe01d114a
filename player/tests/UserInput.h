#pragma once
// Input as a user gives it, for the window tests: QTest events sent to the top-level window
// (QWindow), so Qt itself finds the widget under the point, makes double clicks and context
// menus, and passes unaccepted events on to the parents. Modal dialogs (which run their own
// loop inside the click that opens them) are driven by a UserScript polling the event loop.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include <testsupport/Watchdog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace user_input {

// The widget's point in its window's coordinates (the centre when none is given).
inline QPoint inWindow(const QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    const QPoint local = at.value_or(widget->rect().center());
    return widget->mapTo(widget->window(), local);
}

inline QWindow* windowOf(const QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    if (window == nullptr) qFatal("user_input: the widget's window is not shown");
    return window;
}

// A click makes its window the active one, as the window manager does.
inline void activate(const QWidget* widget) {
    QWidget* window = widget->window();
    if (window->isActiveWindow()) return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("user_input: the window did not become active");
}

inline void click(const QWidget* widget, std::optional<QPoint> at = std::nullopt,
                  Qt::MouseButton button = Qt::LeftButton) {
    activate(widget);
    QTest::mouseClick(windowOf(widget), button, Qt::NoModifier, inWindow(widget, at));
}

// Where a user clicks a check box or a radio button: on its box (a click beside its text,
// inside the widget, does nothing).
inline QPoint boxOf(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = dynamic_cast<const QRadioButton*>(button) != nullptr;
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                         &option, button)
        .center();
}
inline void clickBox(const QAbstractButton* button) { click(button, boxOf(button)); }

// Two clicks within the double-click time: press, release, press (with its double click), release.
inline void doubleClick(const QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    activate(widget);
    QTest::mouseDClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, at));
}

inline void press(const QWidget* widget, QPoint at) {
    activate(widget);
    QTest::mousePress(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, at));
}
inline void release(const QWidget* widget, QPoint at) {
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, at));
}
inline void move(const QWidget* widget, QPoint at) {
    QTest::mouseMove(windowOf(widget), inWindow(widget, at));
}

// Keys go to the window, which gives them to its focus widget.
inline void key(const QWidget* widget, Qt::Key key,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    activate(widget);
    QTest::keyClick(windowOf(widget), key, modifiers);
}
inline void type(const QWidget* widget, const QString& text) {
    activate(widget);
    QWindow* window = windowOf(widget);
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

// Steps that each wait for their condition (a dialog on top, a caption), polled from the event
// loop, so that they also run inside the modal loops of the dialogs they open. A step whose
// action opens a modal dialog returns only when that dialog closes; the polling goes on meanwhile.
class UserScript {
public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void then(std::string name, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    }
    void start() { schedule(); }
    bool done() const { return next_ >= steps_.size(); }
    // The step waited for (for a failure message).
    std::string waitingFor() const { return done() ? std::string("nothing") : steps_[next_].name; }

private:
    void schedule() {
        // Tied to the script: a poll still due when it is gone never runs.
        if (!done()) QTimer::singleShot(20, &context_, [this] { poll(); });
    }
    void poll() {
        if (done()) return;
        Step& step = steps_[next_];
        if (!step.ready()) {
            schedule();
            return;
        }
        ++next_;
        // Polling goes on while the action runs a dialog's loop.
        schedule();
        step.act();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    QObject context_;
};

// The modal dialog on top, if it is of the given type.
template <class Dialog>
Dialog* modalOnTop() {
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

// Serves the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(condition, int(limit.count()));
}

using testsupport::Watchdog;

} // namespace user_input
