/*
 * Checks that a capture collects messages reported during its lifetime, one per line, and that
 * reporting without one simply returns.
 */
#include "platform/Diagnostics.h"

#include <gtest/gtest.h>

TEST(Diagnostics, SilentWithoutSinkAndCapturedWithOne) {
    platform::reportDiagnostic("nobody listens");
    {
        platform::DiagnosticsCapture capture;
        platform::reportDiagnostic("bad marker");
        EXPECT_EQ(capture.count(), 1u);
        EXPECT_EQ(capture.text(), "bad marker\n");
    }
    platform::reportDiagnostic("silent again");
}
