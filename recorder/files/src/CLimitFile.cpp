#include "recorder/CLimitFile.h"

namespace recorder {

bool CLimitFile::EnableLimit(bool enable) {
    LimitEnabled = enable;
    return true;
}

bool CLimitFile::SetLimit(uint64_t limit) {
    if (LimitEnabled) return false;
    Limit = limit;
    return true;
}

bool CLimitFile::Write(const void* buffer, uint32_t count, uint32_t* done) {
    bool cut = false;
    if (LimitEnabled) {
        const uint64_t position = Tell();
        // A start past the limit would make the cut count negative.
        if (position > Limit) {
            if (done) *done = 0;
            return false;
        }
        // Strictly greater: a write that ends exactly at the limit is not cut.
        if (position + count > Limit) {
            count = static_cast<uint32_t>(Limit - position);
            cut = true;
        }
    }
    const bool result = CWin32File::Write(buffer, count, done);
    if (cut) OnLimit();
    return result;
}

void CLimitFile::OnLimit() {}

void CLimitFile::Close() {
    LimitEnabled = false;
    CWin32File::Close();
}

} // namespace recorder
