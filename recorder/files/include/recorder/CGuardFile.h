#pragma once
// A limited file with an optional guard position: OnGuard runs before a write covers it.
#include "recorder/CLimitFile.h"

namespace recorder {

class CGuardFile : public CLimitFile {
public:
    using CLimitFile::CLimitFile;

    bool EnableGuard(bool enable);
    bool IsGuardEnabled() const { return GuardEnabled; }
    bool SetGuard(uint64_t position);
    uint64_t GetGuard() const { return Guard; }
    // The guarded write: announced (at most once) when pos <= guard < pos + count, with the
    // count before any cut, then the cut write. A refused announcement writes nothing.
    bool Write(const void* buffer, uint32_t count, uint32_t* done) override;
    void Close() override;

protected:
    // Runs before any byte of a covering write; false refuses the write.
    virtual bool OnGuard();

private:
    bool GuardEnabled = false;
    uint64_t Guard = 0;
};

} // namespace recorder
