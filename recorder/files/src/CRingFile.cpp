#include "recorder/CRingFile.h"

#include <cstring>

namespace recorder {
namespace {
constexpr char kRingMagic[4] = {'R', 'I', 'N', 'G'};
}

CRingFile::CRingFile(platform::FileSystem& fileSystem) : CGuardFile(fileSystem) {}

bool CRingFile::Create(const std::string& path) {
    if (!CWin32File::Create(path)) return false;
    InitHeader();
    if (!FlushHeader()) {
        CRingFile::Close();
        return false;
    }
    return SetStart(Header.Start);
}

bool CRingFile::Open(const std::string& path) { return CWin32File::Open(path) && AdoptHeader(); }

bool CRingFile::OpenReadOnly(const std::string& path) {
    return CWin32File::OpenReadOnly(path) && AdoptHeader();
}

bool CRingFile::AdoptHeader() {
    HeaderChanged = false;
    // Through the virtual SetLimit, so a stored limit below 24 is refused.
    if (!ReadHeader() || !SetLimit(Header.SizeLimit)) {
        CRingFile::Close();
        return false;
    }
    return SetStartGuard(Header.Start);
}

void CRingFile::Close() {
    if (HeaderChanged && IsOpen()) FlushHeader();
    HeaderChanged = false;
    CGuardFile::Close();
}

bool CRingFile::Seek(uint64_t position) {
    // One subtraction only; exactly the limit is not mapped.
    if (IsLimitEnabled() && position > GetLimit()) position -= GetLimit() - kRingHeaderSize;
    return CWin32File::Seek(position);
}

bool CRingFile::ReadWithinLimit(void* buffer, uint32_t count, uint32_t* done) {
    if (IsLimitEnabled()) {
        // Bytes past the limit (a file longer than its limit) are not ring data.
        const uint64_t position = Tell();
        const uint64_t room = position < GetLimit() ? GetLimit() - position : 0;
        if (room < count) count = static_cast<uint32_t>(room);
        if (count == 0) {
            if (done) *done = 0;
            return true;
        }
    }
    return CWin32File::Read(buffer, count, done);
}

bool CRingFile::Read(void* buffer, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    uint32_t got = 0;
    if (!ReadWithinLimit(buffer, count, &got)) return false;
    if (got > 0 || count == 0) {
        if (done) *done = got;
        return true;
    }
    // Only the end of the data area continues at 24: a file that ends below its limit never
    // wrapped, and what lies at 24 is not the rest of anything.
    if (Tell() < GetLimit()) return true;
    if (!CWin32File::Seek(kRingHeaderSize)) return false;
    return ReadWithinLimit(buffer, count, done);
}

bool CRingFile::SetLimit(uint64_t limit) {
    if (limit < kRingHeaderSize) return false;
    return CLimitFile::SetLimit(limit);
}

void CRingFile::OnLimit() {
    // After the cut write the position is the limit: a longer file is cut back there.
    if (GetSize() > GetLimit()) SetEndOfFile();
    CWin32File::Seek(kRingHeaderSize);
}

bool CRingFile::OnGuard() { return OnOverwrite(); }

bool CRingFile::OnOverwrite() { return true; }

bool CRingFile::SetStartGuard(uint64_t position) { return SetGuard(position); }

bool CRingFile::Enable(bool enable) {
    EnableLimit(enable);
    EnableGuard(enable);
    return true;
}

bool CRingFile::SetStart(uint64_t position) {
    if (position != Header.Start) {
        Header.Start = position;
        HeaderChanged = true;
    }
    return SetStartGuard(position);
}

bool CRingFile::SetSizeLimit(uint64_t limit) {
    if (!SetLimit(limit)) return false;
    if (limit != Header.SizeLimit) {
        Header.SizeLimit = limit;
        HeaderChanged = true;
    }
    return true;
}

bool CRingFile::InitHeader() {
    std::memcpy(Header.Magic, kRingMagic, sizeof kRingMagic);
    Header.Reserved = 0;
    Header.Start = kRingHeaderSize;
    Header.SizeLimit = 0;
    HeaderChanged = true;
    return true;
}

bool CRingFile::ReadHeader() {
    uint32_t done = 0;
    // A header is taken whole or not at all.
    if (!CRingFile::Seek(0) || !CRingFile::Read(&Header, sizeof Header, &done)) return false;
    return done == sizeof Header && std::memcmp(Header.Magic, kRingMagic, sizeof kRingMagic) == 0;
}

bool CRingFile::FlushHeader() {
    if (!HeaderChanged) return true;
    uint32_t done = 0;
    // The virtual write: guarded and limited like every other write.
    if (!CRingFile::Seek(0) || !Write(&Header, sizeof Header, &done) || done != sizeof Header)
        return false;
    HeaderChanged = false;
    return true;
}

} // namespace recorder
