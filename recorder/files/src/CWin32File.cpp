/*
 * Forms the bottom layer of the recording files around one platform file handle: the opens choose
 * access and sharing, and the other calls go to that handle. The classes above add limit, guard
 * and ring handling by overriding calls such as Write and Close.
 */
#include "recorder/CWin32File.h"

namespace recorder {
namespace {

// Neither read-write open asks to share the file; they differ only in the creation mode.
platform::FileOpenOptions exclusiveReadWrite(platform::FileCreation creation) {
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::ReadWrite;
    options.creation = creation;
    options.share = platform::FileShare::None;
    return options;
}

} // namespace

CWin32File::CWin32File(platform::FileSystem& fileSystem) : Handle(fileSystem) {}

// Derived overrides are out of reach here, so only the handle is closed; what an overriding Close
// does, such as flushing a ring header, needs an earlier call.
CWin32File::~CWin32File() { CWin32File::Close(); }

bool CWin32File::Create(const std::string& path) {
    return Handle.open(path, exclusiveReadWrite(platform::FileCreation::CreateAlways));
}

bool CWin32File::Open(const std::string& path) {
    return Handle.open(path, exclusiveReadWrite(platform::FileCreation::OpenExisting));
}

bool CWin32File::OpenReadOnly(const std::string& path) {
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.creation = platform::FileCreation::OpenExisting;
    options.share = platform::FileShare::Read;
    return Handle.open(path, options);
}

void CWin32File::Close() { Handle.close(); }

bool CWin32File::Seek(uint64_t position) {
    // The position reached must be the one asked for; File refuses what it cannot place.
    return Handle.seek(position) && Handle.tell() == position;
}

uint64_t CWin32File::Tell() const { return Handle.tell(); }

// A size that cannot be read comes back as 0, just like an empty file.
uint64_t CWin32File::GetSize() { return Handle.size().value_or(0); }

bool CWin32File::Read(void* buffer, uint32_t count, uint32_t* done) {
    return Handle.read(buffer, count, done);
}

bool CWin32File::Write(const void* buffer, uint32_t count, uint32_t* done) {
    return Handle.write(buffer, count, done);
}

bool CWin32File::SetEndOfFile() { return Handle.setEndOfFile(); }

bool CWin32File::IsOpen() const { return Handle.isOpen(); }

int CWin32File::GetLastError() const { return Handle.lastError(); }

} // namespace recorder
