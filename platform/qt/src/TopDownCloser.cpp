/*
 * Closes popups first, then modal windows, one per step, and calls endMain_ when neither is left.
 */
#include "platform/TopDownCloser.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace platform {

TopDownCloser::TopDownCloser(QWidget& main, std::function<void()> endMain)
    : main_(main), endMain_(std::move(endMain)) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { EndNext(); });
}

void TopDownCloser::Start() {
    if (!timer_.isActive()) timer_.start();
    // The first step runs at once; the timer takes the following ones.
    EndNext();
}

void TopDownCloser::EndNext() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        // Returning after one window lets its nested event loop unwind before the next step.
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &main_) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    endMain_();
}

} // namespace platform
