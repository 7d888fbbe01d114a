#pragma once
// Ends a program's windows from the top down, as a stop signal (SIGTERM, SIGINT) asks: a pop-up
// menu first, then the modal dialogs over the main window from the top, each as its Cancel
// would (reject(): its caller's code runs on as after a cancel), then the main window. One a
// tick, every 50 ms, so a dialog that opens meanwhile (a message after a cancelled job) or
// ends only later (a job that finishes its step first) is taken on a later tick.
#include <QTimer>

#include <functional>

class QWidget;

namespace platform {

class TopDownCloser {
public:
    // endMain ends the main window as its close box would.
    TopDownCloser(QWidget& main, std::function<void()> endMain);

    // Ends the window on top now, and the next one on each tick from then on.
    void Start();
    bool Started() const { return timer_.isActive(); }

private:
    void EndNext();

    QWidget& main_;
    std::function<void()> endMain_;
    QTimer timer_;
};

} // namespace platform
