/*
 * Sends diagnostic text to one process-wide sink. A single mutex guards both the sink and the text
 * a DiagnosticsCapture gathers. A capture swaps its own sink in and puts the previous one back
 * when it ends, so nested captures must end in reverse order.
 */
#include "platform/Diagnostics.h"

#include <memory>
#include <mutex>

namespace platform {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
DiagnosticsSink& currentSink() {
    static DiagnosticsSink sink;
    return sink;
}
} // namespace

void reportDiagnostic(std::string_view text) {
    std::lock_guard lock(sinkMutex());
    // The sink runs under the mutex, so it must not report or change the sink itself. Without a
    // sink the text is dropped.
    if (currentSink()) currentSink()(text);
}

DiagnosticsSink setDiagnosticsSink(DiagnosticsSink sink) {
    std::lock_guard lock(sinkMutex());
    DiagnosticsSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

struct DiagnosticsCapture::State {
    std::string text;
    size_t count = 0;
};

DiagnosticsCapture::DiagnosticsCapture() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    // Called with the sink mutex held.
    previous_ = setDiagnosticsSink([state](std::string_view line) {
        state->text.append(line);
        state->text.push_back('\n');
        ++state->count;
    });
}

// The swap waits for a running report, and state_ is freed after it, so the lambda never sees a
// dead State.
DiagnosticsCapture::~DiagnosticsCapture() { setDiagnosticsSink(std::move(previous_)); }

std::string DiagnosticsCapture::text() const {
    std::lock_guard lock(sinkMutex());
    return state_->text;
}

size_t DiagnosticsCapture::count() const {
    std::lock_guard lock(sinkMutex());
    return state_->count;
}

} // namespace platform
