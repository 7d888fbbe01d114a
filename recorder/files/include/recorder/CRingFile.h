#pragma once
// The circular file: a RING_HEADER at offset 0, the data area from 24 up to the size limit.
// Writes wrap from the limit back to 24, reads at the limit continue at 24, and a write about
// to cover Start announces it (OnOverwrite) so the owner can give up its oldest data first.
#include "recorder/CGuardFile.h"
#include "recorder/RING_HEADER.h"

namespace recorder {

class CRingFile : public CGuardFile {
public:
    explicit CRingFile(platform::FileSystem& fileSystem = platform::FileSystem::posix());

    // Creates (or empties) the file and writes a fresh header. Limit and guard stay off.
    bool Create(const std::string& path) override;
    // Opens a ring file and takes its header; a stored limit below 24 is refused.
    bool Open(const std::string& path) override;
    bool OpenReadOnly(const std::string& path) override;
    // Writes the header when it changed, then closes.
    void Close() override;
    // A position past the enabled limit is mapped once: p - (limit - 24).
    bool Seek(uint64_t position) override;
    // Reads up to min(end of file, limit); at the limit it continues at 24. The end of a file
    // shorter than its limit gets no byte.
    bool Read(void* buffer, uint32_t count, uint32_t* done) override;
    // Refuses a limit below 24.
    bool SetLimit(uint64_t limit) override;

    bool SetStartGuard(uint64_t position);
    bool Enable(bool enable);
    bool SetStart(uint64_t position);
    uint64_t GetStart() const { return Header.Start; }
    bool SetSizeLimit(uint64_t limit);
    uint64_t GetSizeLimit() const { return Header.SizeLimit; }
    bool InitHeader();
    bool ReadHeader();
    // Leaves the file position at 24.
    bool FlushHeader();
    bool IsHeaderChanged() const { return HeaderChanged; }

protected:
    void OnLimit() override;
    bool OnGuard() override;
    // Runs before a write covers Start; the owner drops its oldest data and moves Start.
    // False refuses the write.
    virtual bool OnOverwrite();
    // The rest of Open once the file is open: header, stored limit, start guard; closes the
    // file on failure.
    bool AdoptHeader();

private:
    bool ReadWithinLimit(void* buffer, uint32_t count, uint32_t* done);

    bool HeaderChanged = false;
    RING_HEADER Header{};
};

} // namespace recorder
