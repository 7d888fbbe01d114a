#include "platform/QtEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <thread>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#define SUITE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SUITE_THREAD_SANITIZER 1
#endif
#endif
#ifdef SUITE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

const QEvent::Type kTaskEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// A task built on any thread and run (or, when its loop goes first, destroyed) on the loop
// thread. Qt hands the event over under its own lock, which ThreadSanitizer cannot see in the
// uninstrumented Qt; the event marks the hand-over instead, so what the posting thread did
// before posting is seen as done before the loop thread touches the task.
class TaskEvent final : public QEvent {
public:
    explicit TaskEvent(std::function<void()> task)
        : QEvent(kTaskEventType), task_(std::move(task)) {}
    ~TaskEvent() override { receive(); }
    // On the posting thread, last before the event is queued.
    void send() {
#ifdef SUITE_THREAD_SANITIZER
        __tsan_release(this);
#endif
    }
    void run() {
        receive();
        task_();
    }

private:
    void receive() {
#ifdef SUITE_THREAD_SANITIZER
        __tsan_acquire(this);
#endif
    }

    std::function<void()> task_;
};

} // namespace

// Receives the posted tasks and the Qt timer events of every LoopTimer. Qt keeps posted events
// of one thread in posting order, so tasks run in the order they were posted.
class QtEventLoop::Dispatcher final : public QObject {
public:
    int startTimer(std::uint32_t ms, const std::function<void()>* callback) {
        const int id = QObject::startTimer(std::chrono::milliseconds(ms));
        if (id != 0) timers_[id] = callback;
        return id;
    }
    void killTimer(int id) {
        if (timers_.erase(id) != 0) QObject::killTimer(id);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == kTaskEventType) {
            static_cast<TaskEvent*>(e)->run();
            return true;
        }
        return QObject::event(e);
    }
    void timerEvent(QTimerEvent* e) override {
        auto found = timers_.find(e->timerId());
        if (found == timers_.end()) return;
        // A copy: the callback may destroy its LoopTimer.
        std::function<void()> callback = *found->second;
        callback();
    }

private:
    std::unordered_map<int, const std::function<void()>*> timers_;
};

namespace {

class QtLoopTimer final : public LoopTimer {
public:
    QtLoopTimer(QtEventLoop::Dispatcher& dispatcher, std::function<void()> onTimeout)
        : dispatcher_(dispatcher), onTimeout_(std::move(onTimeout)) {}
    ~QtLoopTimer() override { stop(); }
    void start(std::uint32_t intervalMs) override {
        stop();
        id_ = dispatcher_.startTimer(intervalMs, &onTimeout_);
    }
    void stop() override {
        if (id_ != 0) dispatcher_.killTimer(id_);
        id_ = 0;
    }
    bool isActive() const override { return id_ != 0; }

private:
    QtEventLoop::Dispatcher& dispatcher_;
    std::function<void()> onTimeout_;
    int id_ = 0;
};

class QtDescriptorWatch final : public DescriptorWatch {
public:
    QtDescriptorWatch(QObject* parent, int fd, WatchKind kind, std::function<void()> onReady)
        : notifier_(new QSocketNotifier(
              fd, kind == WatchKind::Read ? QSocketNotifier::Read : QSocketNotifier::Write,
              parent)) {
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [callback = std::move(onReady)] {
                             std::function<void()> copy = callback;
                             copy();
                         });
    }
    // Disabling unregisters the descriptor at once; the object itself goes later, since this
    // may run inside its own activation.
    ~QtDescriptorWatch() override {
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_->disconnect();
            notifier_->deleteLater();
        }
    }
    void setEnabled(bool enabled) override {
        if (notifier_) notifier_->setEnabled(enabled);
    }
    bool isEnabled() const override { return notifier_ && notifier_->isEnabled(); }

private:
    QPointer<QSocketNotifier> notifier_;
};

} // namespace

QtEventLoop::QtEventLoop() : dispatcher_(std::make_unique<Dispatcher>()) { registerAsCurrent(); }

QtEventLoop::~QtEventLoop() { unregisterAsCurrent(); }

void QtEventLoop::post(std::function<void()> task) {
    auto* event = new TaskEvent(std::move(task));
    event->send();
    QCoreApplication::postEvent(dispatcher_.get(), event);
}

std::unique_ptr<LoopTimer> QtEventLoop::createTimer(std::function<void()> onTimeout) {
    return std::make_unique<QtLoopTimer>(*dispatcher_, std::move(onTimeout));
}

std::unique_ptr<DescriptorWatch> QtEventLoop::watchDescriptor(int fd, WatchKind kind,
                                                              std::function<void()> onReady) {
    return std::make_unique<QtDescriptorWatch>(dispatcher_.get(), fd, kind, std::move(onReady));
}

void QtEventLoop::sleep(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool QtEventLoop::runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    if (done()) return true;
    QEventLoop local;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &local, [&] {
        if (done() || elapsed.hasExpired(timeoutMs)) local.quit();
    });
    check.start(std::chrono::milliseconds(2));
    local.exec();
    return done();
}

bool QtEventLoop::isLoopThread() const { return QThread::currentThread() == dispatcher_->thread(); }

} // namespace platform
