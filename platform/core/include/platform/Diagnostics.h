#pragma once
// Where decoders and readers report faults they otherwise swallow. Silent by default; tests
// install a capturing sink to see what was reported.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

using DiagnosticsSink = std::function<void(std::string_view)>;

// Reports one line to the installed sink (no-op when none). Thread-safe.
void reportDiagnostic(std::string_view text);
// Installs a sink and returns the previous one; an empty function silences.
DiagnosticsSink setDiagnosticsSink(DiagnosticsSink sink);

// Captures every report while it lives; for tests.
class DiagnosticsCapture {
public:
    DiagnosticsCapture();
    ~DiagnosticsCapture();
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;
    std::string text() const;
    size_t count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    DiagnosticsSink previous_;
};

} // namespace platform
