/*
 * Asks OnGuard before a write that would cover the guarded position and, if the answer is no,
 * refuses it with zero bytes done.
 */
#include "recorder/CGuardFile.h"

namespace recorder {

bool CGuardFile::EnableGuard(bool enable) {
    GuardEnabled = enable;
    return true;
}

bool CGuardFile::SetGuard(uint64_t position) {
    Guard = position;
    return true;
}

bool CGuardFile::Write(const void* buffer, uint32_t count, uint32_t* done) {
    if (GuardEnabled) {
        const uint64_t position = Tell();
        // With Guard at 100, 10 bytes from 90 pass unasked; 11 bytes from 90, or one from 100, ask
        // first.
        if (position <= Guard && position + count > Guard && !OnGuard()) {
            if (done) *done = 0;
            return false;
        }
    }
    return CLimitFile::Write(buffer, count, done);
}

bool CGuardFile::OnGuard() { return true; }

void CGuardFile::Close() {
    GuardEnabled = false;
    CLimitFile::Close();
}

} // namespace recorder
