#pragma once
// A file with an optional upper bound on positions: a write that would pass the bound is cut
// at it, and OnLimit tells the class.
#include "recorder/CWin32File.h"

namespace recorder {

class CLimitFile : public CWin32File {
public:
    using CWin32File::CWin32File;

    bool EnableLimit(bool enable);
    bool IsLimitEnabled() const { return LimitEnabled; }
    // Refused (false, no change) while the limit is enabled.
    virtual bool SetLimit(uint64_t limit);
    uint64_t GetLimit() const { return Limit; }
    // The cut write. A write that starts past an enabled limit is refused: nothing is written.
    bool Write(const void* buffer, uint32_t count, uint32_t* done) override;
    void Close() override;

protected:
    // Called after a cut write.
    virtual void OnLimit();

private:
    bool LimitEnabled = false;
    uint64_t Limit = 0;
};

} // namespace recorder
