#include "recorder/CDbtFile.h"

#include "recorder/CFramePool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace recorder {
namespace {

constexpr char kChunkMagic[4] = {'C', 'H', 'U', 'N'};
constexpr char kRingMagic[4] = {'R', 'I', 'N', 'G'};

// The first 40 bytes of a CHUNK_HEADER, for walks that need no entries.
struct ChunkTop {
    char Magic[4];
    uint32_t Reserved1;
    uint64_t Self;
    uint64_t Next;
    uint64_t Prev;
    uint32_t Count;
    uint32_t Reserved2;
};
static_assert(sizeof(ChunkTop) == kChunkTopSize);
static_assert(offsetof(ChunkTop, Count) == offsetof(CHUNK_HEADER, Count));

// A ring must hold one chunk header and at least one byte of frame data.
constexpr uint64_t kSmallestLimit = kRingHeaderSize + kChunkHeaderSize + 1;

DbtOpenError errorOfFailedOpen(int error) {
    switch (error) {
    case ENOENT: return DbtOpenError::Missing;
    case EBUSY: return DbtOpenError::Locked;
    default: return DbtOpenError::Io;
    }
}

} // namespace

struct CDbtFile::ChainWalk {
    std::vector<uint64_t> Selves; // oldest first
    bool Cut = false;             // the chain went on but its next link was not valid
    bool Wrapped = false;         // some chunk's bytes continue at 24
};

CDbtFile::CDbtFile(platform::FileSystem& fileSystem)
    : CRingFile(fileSystem),
      WritingChunk(std::make_unique<CHUNK_HEADER>()),
      ReadingChunk(std::make_unique<CHUNK_HEADER>()),
      Candidate(std::make_unique<CHUNK_HEADER>()) {}

CDbtFile::~CDbtFile() = default;

void CDbtFile::ResetState() {
    *WritingChunk = CHUNK_HEADER{};
    *ReadingChunk = CHUNK_HEADER{};
    WritingChunkChanged = false;
    ReadingEntry = 0;
    ReadingIndex = 0;
    ChunkIndex.clear();
    AppendPosition = 0;
    NewHeaderPending = false;
    WritingOwnHeader = false;
    PendingWriteCount = 0;
    FramesSinceRewrite = 0;
    LastRewrite = std::chrono::steady_clock::now();
}

bool CDbtFile::FailOpen(DbtOpenError error) {
    OpenError = error;
    if (IsOpen()) CRingFile::Close();
    ResetState();
    return false;
}

uint64_t CDbtFile::MapPosition(uint64_t position) const {
    // As CRingFile::Seek maps it; a position exactly at the limit is the same byte as 24.
    const uint64_t limit = GetLimit();
    if (position > limit) position -= limit - kRingHeaderSize;
    return position == limit ? kRingHeaderSize : position;
}

bool CDbtFile::IsDataPosition(uint64_t position) const {
    return position >= kRingHeaderSize && position <= GetLimit();
}

// --- opening --------------------------------------------------------------------------------

DbtOpenError CDbtFile::FailedOpenError(uint64_t size) {
    if (GetLastError() != 0) return DbtOpenError::Io;
    return size < kRingHeaderSize + kChunkHeaderSize ? DbtOpenError::NoRecording
                                                     : DbtOpenError::NotARecording;
}

bool CDbtFile::CreateNew(const std::string& path, uint64_t limit) {
    ResetState();
    OpenError = DbtOpenError::None;
    if (!CRingFile::Create(path)) return FailOpen(errorOfFailedOpen(GetLastError()));
    // The real limit reaches the disk before any chunk, so the file is never left with 0.
    if (limit < kSmallestLimit || !SetSizeLimit(limit)) return FailOpen(DbtOpenError::DoesNotFit);
    if (!FlushHeader()) return FailOpen(DbtOpenError::Io);
    EnableLimit(true);
    InitChunkHeader(GetStart(), 0);
    if (!FlushChunkHeader()) return FailOpen(DbtOpenError::Io);
    EnableGuard(true);
    AppendPosition = MapPosition(Tell());
    return true;
}

bool CDbtFile::OpenForAppend(const std::string& path, uint64_t limit) {
    ResetState();
    OpenError = DbtOpenError::None;
    if (!CWin32File::Open(path)) return FailOpen(errorOfFailedOpen(GetLastError()));
    const uint64_t size = GetSize();
    char magic[4] = {};
    uint32_t got = 0;
    if (!CWin32File::Read(magic, sizeof magic, &got)) return FailOpen(DbtOpenError::Io);
    // An empty file, or the start of a ring file too short for one chunk, holds no frame.
    const bool ringPrefix = std::memcmp(magic, kRingMagic, got) == 0;
    if (size == 0) return FailOpen(DbtOpenError::NoRecording);
    if (!AdoptHeader()) {
        const DbtOpenError error = FailedOpenError(size);
        return FailOpen(error == DbtOpenError::NoRecording && !ringPrefix ? DbtOpenError::NotARecording
                                                                           : error);
    }
    // The chain is walked under the limit it was written with.
    Enable(true);
    ChainWalk walk;
    if (!WalkChain(walk)) {
        if (OpenError == DbtOpenError::NotARecording && size < kRingHeaderSize + kChunkHeaderSize)
            OpenError = DbtOpenError::NoRecording;
        return FailOpen(OpenError);
    }
    if (limit < kSmallestLimit) return FailOpen(DbtOpenError::DoesNotFit);
    if (!TakeNewestChunk(walk, limit)) return FailOpen(OpenError);
    Enable(false);
    if (!SetSizeLimit(limit) || !FlushHeader()) return FailOpen(DbtOpenError::Io);
    // Bytes past a smaller limit hold nothing of the recording (it fits below it).
    if (GetSize() > limit && !(CWin32File::Seek(limit) && SetEndOfFile()))
        return FailOpen(DbtOpenError::Io);
    Enable(true);
    return true;
}

bool CDbtFile::OpenForRead(const std::string& path) {
    ResetState();
    OpenError = DbtOpenError::None;
    if (!CWin32File::OpenReadOnly(path)) return FailOpen(errorOfFailedOpen(GetLastError()));
    const uint64_t size = GetSize();
    if (!AdoptHeader()) return FailOpen(FailedOpenError(size));
    Enable(true);
    ChainWalk walk;
    if (!WalkChain(walk)) return FailOpen(OpenError);
    ChunkIndex = std::move(walk.Selves);
    // The oldest chunk must hold a frame: the reader starts on frame 0.
    if (!LoadCandidate(ChunkIndex.front()))
        return FailOpen(GetLastError() != 0 ? DbtOpenError::Io : DbtOpenError::NotARecording);
    if (Candidate->Count == 0) return FailOpen(DbtOpenError::NoFrames);
    std::swap(ReadingChunk, Candidate);
    ReadingIndex = 0;
    ReadingEntry = 0;
    SeekFile(ReadingChunk->Entries[0].Position);
    return true;
}

// Follows the chain from Start. A link that is not valid (wrong magic, Self not where it was
// read, Prev not the previous chunk, Next outside the data area, Count above 600, a chunk
// that links on before it is full, a cycle) ends the chain at the last valid chunk. The walk
// visits each position once, so it is bounded by what the file holds.
bool CDbtFile::WalkChain(ChainWalk& walk) {
    const uint64_t limit = GetLimit();
    if (limit < kSmallestLimit) {
        OpenError = DbtOpenError::NotARecording;
        return false;
    }
    const uint64_t chunksThatFit = (limit - kRingHeaderSize) / kChunkHeaderSize + 1;
    std::unordered_set<uint64_t> seen;
    uint64_t position = GetStart();
    uint64_t previousSelf = 0;
    for (;;) {
        if (walk.Selves.size() >= chunksThatFit || !IsDataPosition(position) ||
            !seen.insert(position).second) {
            walk.Cut = true;
            break;
        }
        ChunkTop top{};
        if (!SeekFile(position) || !ReadChunkTop(&top)) {
            if (GetLastError() != 0) {
                OpenError = DbtOpenError::Io;
                return false;
            }
            walk.Cut = true;
            break;
        }
        if (top.Self != position || top.Count > kChunkEntryCount ||
            (!walk.Selves.empty() && top.Prev != previousSelf)) {
            walk.Cut = true;
            break;
        }
        walk.Selves.push_back(position);
        if (top.Self + kChunkHeaderSize > limit) walk.Wrapped = true;
        if (top.Next == 0) break;
        if (top.Count != kChunkEntryCount) {
            walk.Cut = true;
            break;
        }
        if (top.Next < top.Self) walk.Wrapped = true;
        previousSelf = top.Self;
        position = top.Next;
    }
    if (walk.Selves.empty()) {
        OpenError = DbtOpenError::NotARecording;
        return false;
    }
    return true;
}

// Takes the newest chunk as the writing chunk and finds where appending goes on: after the
// last entry that continues the chunk's bytes without a gap (a torn rewrite leaves stale or
// zero entries behind it). Under a changed limit the chain must lie unwrapped below it.
bool CDbtFile::TakeNewestChunk(ChainWalk& walk, uint64_t newLimit) {
    const uint64_t self = walk.Selves.back();
    if (!SeekFile(self) || !ReadChunkTop(WritingChunk.get()) || !ReadChunkEntries(WritingChunk->Entries)) {
        OpenError = GetLastError() != 0 ? DbtOpenError::Io : DbtOpenError::NotARecording;
        return false;
    }
    WritingChunkChanged = false;
    if (WritingChunk->Next != 0) { // the chain was cut here
        WritingChunk->Next = 0;
        WritingChunkChanged = true;
    }
    const uint64_t limit = GetLimit();
    uint64_t linear = self + kChunkHeaderSize; // where the bytes end had the ring never wrapped
    uint64_t next = MapPosition(linear);
    uint32_t kept = 0;
    for (; kept < WritingChunk->Count; ++kept) {
        const CHUNK_ENTRY& entry = WritingChunk->Entries[kept];
        if (entry.Length > kFrameDataSize || entry.Length > limit - kRingHeaderSize ||
            !IsDataPosition(entry.Position) || MapPosition(entry.Position) != next)
            break;
        linear += entry.Length;
        next = MapPosition(next + entry.Length);
    }
    if (kept < WritingChunk->Count) {
        std::fill(WritingChunk->Entries + kept, WritingChunk->Entries + WritingChunk->Count, CHUNK_ENTRY{});
        WritingChunk->Count = kept;
        WritingChunkChanged = true;
    }
    const bool wrapped = walk.Wrapped || linear > limit;
    if (newLimit == limit) {
        AppendPosition = next;
        return true;
    }
    if (wrapped || linear > newLimit) {
        OpenError = DbtOpenError::DoesNotFit;
        return false;
    }
    AppendPosition = linear == newLimit ? kRingHeaderSize : linear;
    return true;
}

// --- closing --------------------------------------------------------------------------------

void CDbtFile::CloseWrite() {
    if (IsOpen()) {
        // A started chunk whose header never reached the disk goes there with the guard on:
        // it may still have to drop the oldest chunk.
        if (NewHeaderPending) FlushNewChunkHeader();
        EnableGuard(false);
        if (!NewHeaderPending) FlushChunkHeader();
    }
    EnableGuard(false);
    CRingFile::Close();
    ResetState();
}

void CDbtFile::CloseRead() {
    ChunkIndex.clear();
    CRingFile::Close();
    ResetState();
}

// --- writing --------------------------------------------------------------------------------

bool CDbtFile::WriteFrame(const CFrame& frame) {
    if (!IsOpen() || AppendPosition == 0) return false;
    if (!FlushPending()) return false;
    if (WritingChunk->Count >= kChunkEntryCount && !StartNextChunk()) return false;
    const uint64_t position = AppendPosition;
    const uint32_t length = frame.GetLength();
    // The append position moves only when the whole frame is stored.
    if (!SeekFile(position) || !WriteData(frame.GetData(), length)) return false;
    CHUNK_ENTRY& entry = WritingChunk->Entries[WritingChunk->Count];
    entry.Position = position;
    entry.Length = length;
    entry.Stamp = frame.GetStamp() ? *frame.GetStamp() : platform::SYSTEMTIME{};
    ++WritingChunk->Count;
    WritingChunkChanged = true;
    AppendPosition = MapPosition(Tell());
    RewriteHeaderPeriodically();
    return true;
}

bool CDbtFile::FlushPending() {
    if (IsHeaderChanged() && !FlushHeader()) return false;
    return !NewHeaderPending || FlushNewChunkHeader();
}

bool CDbtFile::StartNextChunk() {
    // The full chunk is rewritten in place with its Next link; rewriting its own bytes is no
    // overwrite of old data.
    WritingChunk->Next = AppendPosition;
    WritingChunkChanged = true;
    if (!FlushWritingChunkInPlace()) return false;
    const uint64_t previous = WritingChunk->Self;
    InitChunkHeader(AppendPosition, previous);
    NewHeaderPending = true;
    return FlushNewChunkHeader();
}

bool CDbtFile::FlushNewChunkHeader() {
    WritingOwnHeader = true;
    const bool written = FlushChunkHeader();
    WritingOwnHeader = false;
    if (!written) return false;
    NewHeaderPending = false;
    AppendPosition = MapPosition(Tell());
    FramesSinceRewrite = 0;
    LastRewrite = std::chrono::steady_clock::now();
    return true;
}

void CDbtFile::RewriteHeaderPeriodically() {
    ++FramesSinceRewrite;
    const auto now = std::chrono::steady_clock::now();
    if (FramesSinceRewrite < kHeaderRewriteFrames && now - LastRewrite < kHeaderRewriteInterval)
        return;
    // A failed rewrite is tried again after the next frame.
    if (FlushWritingChunkInPlace()) {
        FramesSinceRewrite = 0;
        LastRewrite = now;
    }
}

bool CDbtFile::FlushWritingChunkInPlace() {
    EnableGuard(false);
    const bool written = FlushChunkHeader();
    EnableGuard(true);
    return written;
}

bool CDbtFile::InitChunkHeader(uint64_t self, uint64_t prev) {
    *WritingChunk = CHUNK_HEADER{};
    std::memcpy(WritingChunk->Magic, kChunkMagic, sizeof kChunkMagic);
    WritingChunk->Self = self;
    WritingChunk->Next = 0;
    WritingChunk->Prev = prev;
    WritingChunk->Count = 0;
    WritingChunkChanged = true;
    return true;
}

bool CDbtFile::FlushChunkHeader() {
    if (!WritingChunkChanged) return true;
    if (!SeekFile(WritingChunk->Self) || !WriteData(WritingChunk.get(), kChunkHeaderSize)) return false;
    WritingChunkChanged = false;
    return true;
}

bool CDbtFile::WriteData(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t written = 0;
    bool progressed = true;
    while (written < count) {
        PendingWriteCount = count - written;
        uint32_t done = 0;
        const bool result = CGuardFile::Write(bytes + written, count - written, &done);
        PendingWriteCount = 0;
        if (!result) return false;
        // A write cut to nothing at the limit continues at 24; twice in a row is a ring
        // with no room at all.
        if (done == 0 && !progressed) return false;
        progressed = done > 0;
        written += done;
    }
    return true;
}

// Drops the oldest chunk before a write covers it: Start (and with it the guard) moves to the
// next chunk, and the ring header reaches the disk before the write goes on. Chunks whose
// start the same write covers too are dropped as well. The chunk being written is never
// dropped: the write is refused instead.
bool CDbtFile::OnOverwrite() {
    const uint64_t position = Tell();
    const uint64_t limit = GetLimit();
    const uint64_t end = std::min<uint64_t>(position + PendingWriteCount, limit);
    const uint64_t chunksThatFit = (limit - kRingHeaderSize) / kChunkHeaderSize + 1;
    for (uint64_t dropped = 0; dropped < chunksThatFit; ++dropped) {
        const uint64_t start = GetStart();
        if (start == WritingChunk->Self) {
            if (!WritingOwnHeader) return false;
            break;
        }
        ChunkTop top{};
        if (!SeekFile(start) || !ReadChunkTop(&top) || top.Self != start || top.Next == 0 ||
            !IsDataPosition(top.Next))
            return false;
        SetStart(top.Next);
        if (top.Next == WritingChunk->Self || top.Next < position || top.Next >= end) break;
    }
    const bool flushed = FlushHeader();
    return CWin32File::Seek(position) && flushed;
}

// --- reading --------------------------------------------------------------------------------

bool CDbtFile::ReadData(void* buffer, uint32_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        uint32_t done = 0;
        if (!CRingFile::Read(bytes + total, count - total, &done) || done == 0) return false;
        total += done;
    }
    return true;
}

bool CDbtFile::ReadChunkTop(void* buffer) {
    return ReadData(buffer, kChunkTopSize) && std::memcmp(buffer, kChunkMagic, sizeof kChunkMagic) == 0;
}

bool CDbtFile::ReadChunkEntries(void* buffer) { return ReadData(buffer, kChunkEntriesSize); }

// Reads a whole header into the candidate image; it becomes the reading chunk only once it
// passed, so rejected bytes are never used as entries.
bool CDbtFile::LoadCandidate(uint64_t position) {
    return SeekFile(position) && ReadData(Candidate.get(), kChunkHeaderSize) &&
           std::memcmp(Candidate->Magic, kChunkMagic, sizeof kChunkMagic) == 0 &&
           Candidate->Self == position && Candidate->Count <= kChunkEntryCount;
}

bool CDbtFile::ReadChunkHeader(uint64_t position) {
    if (!LoadCandidate(position)) return false;
    std::swap(ReadingChunk, Candidate);
    return true;
}

bool CDbtFile::LoadChunk(size_t index) {
    if (!LoadCandidate(ChunkIndex[index]) || Candidate->Count == 0) return false;
    std::swap(ReadingChunk, Candidate);
    ReadingIndex = index;
    return true;
}

uint32_t CDbtFile::Count() {
    if (ChunkIndex.empty()) return 0;
    ChunkTop top{};
    if (!SeekFile(ChunkIndex.back()) || !ReadChunkTop(&top) || top.Count > kChunkEntryCount) return 0;
    const uint64_t total = uint64_t(ChunkIndex.size() - 1) * kChunkEntryCount + top.Count;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

bool CDbtFile::Seek(uint32_t n) {
    const size_t chunk = n / kChunkEntryCount;
    const uint32_t entry = n % kChunkEntryCount;
    if (chunk >= ChunkIndex.size()) return false;
    if (chunk != ReadingIndex) {
        if (!LoadCandidate(ChunkIndex[chunk]) || entry >= Candidate->Count) return false;
        std::swap(ReadingChunk, Candidate);
        ReadingIndex = chunk;
    } else if (entry >= ReadingChunk->Count) {
        return false;
    }
    ReadingEntry = entry;
    return true;
}

bool CDbtFile::Next() {
    if (ChunkIndex.empty() || ReadingChunk->Count == 0) return false;
    if (ReadingEntry + 1 < ReadingChunk->Count) {
        ++ReadingEntry;
        return true;
    }
    // The chunk index stands for the Next links: it ends where the chain was found to end.
    if (ReadingIndex + 1 >= ChunkIndex.size() || !LoadChunk(ReadingIndex + 1)) return false;
    ReadingEntry = 0;
    return true;
}

bool CDbtFile::Prev() {
    if (ChunkIndex.empty() || ReadingChunk->Count == 0) return false;
    if (ReadingEntry > 0) {
        ReadingEntry = std::min(ReadingEntry, ReadingChunk->Count) - 1;
        return true;
    }
    if (ReadingIndex == 0 || !LoadChunk(ReadingIndex - 1)) return false;
    ReadingEntry = ReadingChunk->Count - 1;
    return true;
}

bool CDbtFile::ReadFrame(CFrame& frame) {
    if (ChunkIndex.empty() || ReadingEntry >= ReadingChunk->Count) return false;
    const CHUNK_ENTRY& entry = ReadingChunk->Entries[ReadingEntry];
    const auto length = static_cast<uint32_t>(entry.Length & 0xFFFFFFFFu); // the lower 32 bits
    if (length > frame.GetCapacity() || !IsDataPosition(entry.Position)) return false;
    if (!SeekFile(entry.Position) || !ReadData(frame.GetData(), length)) return false;
    frame.SetLength(length);
    frame.SetStamp(&entry.Stamp);
    return true;
}

} // namespace recorder
