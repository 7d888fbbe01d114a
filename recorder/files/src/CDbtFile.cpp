#include "recorder/CDbtFile.h"

#include "recorder/CFramePool.h"
#include "recorder/RingRelocation.h"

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
// Bytes copied per call while a new size limit moves a recording.
constexpr uint64_t kMoveBlock = 1 << 20;

DbtOpenError errorOfFailedOpen(int error) {
    switch (error) {
    case ENOENT: return DbtOpenError::Missing;
    case EBUSY: return DbtOpenError::Locked;
    default: return DbtOpenError::Io;
    }
}

} // namespace

struct CDbtFile::ChainWalk {
    std::vector<uint64_t> Selves;    // oldest first
    std::vector<uint64_t> WrongPrev; // chunks whose Prev does not name the chunk before them
    bool Cut = false;                // the chain went on but its next link was not valid
};

CDbtFile::CDbtFile(platform::FileSystem& fileSystem)
    : CRingFile(fileSystem), WritingChunk(std::make_unique<CHUNK_HEADER>()),
      ReadingChunk(std::make_unique<CHUNK_HEADER>()), Candidate(std::make_unique<CHUNK_HEADER>()) {}

CDbtFile::~CDbtFile() = default;

void CDbtFile::ResetState() {
    *WritingChunk = CHUNK_HEADER{};
    *ReadingChunk = CHUNK_HEADER{};
    WritingChunkChanged = false;
    ReadingEntry = 0;
    ReadingIndex = 0;
    ChunkIndex.clear();
    AppendPosition = 0;
    ChainLength = 0;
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

uint64_t CDbtFile::Advance(uint64_t position, uint64_t count) const {
    const uint64_t limit = GetLimit();
    const uint64_t end = position + count;
    return end <= limit ? end : end - (limit - kRingHeaderSize);
}

uint64_t CDbtFile::Physical(uint64_t position) const {
    return position == GetLimit() ? kRingHeaderSize : position;
}

bool CDbtFile::IsDataPosition(uint64_t position) const {
    return position >= kRingHeaderSize && position <= GetLimit();
}

bool CDbtFile::IsStored(uint64_t position, uint64_t count, uint64_t fileSize) const {
    const uint64_t limit = GetLimit();
    return position + count <= limit ? position + count <= fileSize : fileSize >= limit;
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
    AppendPosition = Tell();
    ChainLength = 1;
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
        return FailOpen(error == DbtOpenError::NoRecording && !ringPrefix
                            ? DbtOpenError::NotARecording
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
    if (!TakeNewestChunk(walk)) return FailOpen(OpenError);
    if (limit != GetLimit() && !ChangeLimit(walk, limit)) return FailOpen(OpenError);
    Enable(false);
    if (!SetSizeLimit(limit) || !FlushHeader()) return FailOpen(DbtOpenError::Io);
    // Bytes past the limit hold nothing of the recording (it lies below it).
    if (GetSize() > limit && !(CWin32File::Seek(limit) && SetEndOfFile()))
        return FailOpen(DbtOpenError::Io);
    Enable(true);
    ChainLength = walk.Selves.size();
    WrongPrevLinks = std::move(walk.WrongPrev);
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
    WrongPrevLinks = std::move(walk.WrongPrev);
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

// Follows the chain from Start by its Next links. A link that is not valid (wrong magic, Self
// not where it was read, a header cut short by the end of the file, Next outside the data
// area, Count above 600, a chunk that links on before it is full, a cycle) ends the chain at
// the last valid chunk. Prev serves only stepping back: a wrong one is noted, not followed.
// The walk visits each position once, so it is bounded by what the file holds.
bool CDbtFile::WalkChain(ChainWalk& walk) {
    const uint64_t limit = GetLimit();
    if (limit < kSmallestLimit) {
        OpenError = DbtOpenError::NotARecording;
        return false;
    }
    const uint64_t fileSize = GetSize();
    const uint64_t chunksThatFit = (limit - kRingHeaderSize) / kChunkHeaderSize + 1;
    std::unordered_set<uint64_t> seen;
    uint64_t position = GetStart();
    for (;;) {
        if (walk.Selves.size() >= chunksThatFit || !IsDataPosition(position) ||
            !seen.insert(Physical(position)).second ||
            !IsStored(position, kChunkHeaderSize, fileSize)) {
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
        if (top.Self != position || top.Count > kChunkEntryCount) {
            walk.Cut = true;
            break;
        }
        if (!walk.Selves.empty() && Physical(top.Prev) != Physical(walk.Selves.back()))
            walk.WrongPrev.push_back(position);
        walk.Selves.push_back(position);
        if (top.Next == 0) break;
        if (top.Count != kChunkEntryCount) {
            walk.Cut = true;
            break;
        }
        position = top.Next;
    }
    if (walk.Selves.empty()) {
        OpenError = DbtOpenError::NotARecording;
        return false;
    }
    return true;
}

// Takes the newest chunk as the writing chunk and finds where appending goes on: after the
// last entry that continues the chunk's bytes without a gap and lies inside the file (a torn
// rewrite leaves stale or zero entries behind it, a cut file loses the end of its frames).
bool CDbtFile::TakeNewestChunk(const ChainWalk& walk) {
    const uint64_t self = walk.Selves.back();
    if (!SeekFile(self) || !ReadChunkTop(WritingChunk.get()) ||
        !ReadChunkEntries(WritingChunk->Entries)) {
        OpenError = GetLastError() != 0 ? DbtOpenError::Io : DbtOpenError::NotARecording;
        return false;
    }
    WritingChunkChanged = false;
    if (WritingChunk->Next != 0) { // the chain was cut here
        WritingChunk->Next = 0;
        WritingChunkChanged = true;
    }
    const uint64_t limit = GetLimit();
    const uint64_t fileSize = GetSize();
    uint64_t next = Advance(self, kChunkHeaderSize);
    uint32_t kept = 0;
    for (; kept < WritingChunk->Count; ++kept) {
        const CHUNK_ENTRY& entry = WritingChunk->Entries[kept];
        if (entry.Length > kFrameDataSize || entry.Length > limit - kRingHeaderSize ||
            !IsDataPosition(entry.Position) || Physical(entry.Position) != Physical(next) ||
            !IsStored(entry.Position, entry.Length, fileSize))
            break;
        next = Advance(next, entry.Length);
    }
    if (kept < WritingChunk->Count) {
        std::fill(WritingChunk->Entries + kept, WritingChunk->Entries + WritingChunk->Count,
                  CHUNK_ENTRY{});
        WritingChunk->Count = kept;
        WritingChunkChanged = true;
    }
    AppendPosition = next;
    return true;
}

// --- a new size limit -----------------------------------------------------------------------

// Bytes from each chunk's header to the next one's (to the append position for the newest).
std::vector<uint64_t> CDbtFile::ChunkSizes(const ChainWalk& walk) const {
    const uint64_t area = GetLimit() - kRingHeaderSize;
    std::vector<uint64_t> sizes;
    for (size_t i = 0; i < walk.Selves.size(); ++i) {
        const uint64_t from = Physical(walk.Selves[i]);
        const uint64_t to =
            Physical(i + 1 < walk.Selves.size() ? walk.Selves[i + 1] : AppendPosition);
        const uint64_t size = to >= from ? to - from : to + area - from;
        sizes.push_back(size == 0 ? area : size); // a chunk is never empty: a whole lap
    }
    return sizes;
}

// Lays the chain out again under newLimit: all of it when it fits, else the newest chunks that
// fit (the oldest are dropped, as the ring would). The dropped chunks and the newest chunk as
// it will be appended to reach the disk first, and the old ring header stays until every
// moved header is written, so a kill in between leaves a recording the old limit reads.
bool CDbtFile::ChangeLimit(ChainWalk& walk, uint64_t newLimit, bool detour) {
    const uint64_t oldLimit = GetLimit();
    const std::vector<uint64_t> sizes = ChunkSizes(walk);
    const uint64_t room = std::min(newLimit, oldLimit) - kRingHeaderSize;
    size_t first = sizes.size();
    uint64_t kept = 0;
    while (first > 0 && kept + sizes[first - 1] <= room) kept += sizes[--first];
    if (first == sizes.size()) {
        OpenError = DbtOpenError::DoesNotFit;
        return false;
    }
    const RingRelocation relocation(oldLimit, newLimit, walk.Selves[first], kept);
    const size_t steady =
        relocation.MoveOverlapsItself() ? FirstChunkThatStays(walk, first, relocation) : first;
    const uint64_t newest = walk.Selves.back(), newestOffset = relocation.OffsetOf(newest);
    const bool newestRewrittenInPlace = relocation.NewPosition(newest) == newest &&
                                        relocation.IsMoved(newestOffset, kept - newestOffset);
    const bool wrapped = Physical(walk.Selves[first]) + kept > oldLimit;
    if (!wrapped && newestRewrittenInPlace && detour) {
        // Unwrapped across a smaller limit with no room at 24: no place below the new limit
        // holds a new copy of the kept part. It is parked past the old limit first, then moved
        // to 24 from there; every changed header is a new copy.
        const uint64_t parked = oldLimit + kept;
        const RingRelocation park(oldLimit, parked, walk.Selves[first], kept, oldLimit);
        return Relocate(walk, first, first, park, parked) && ChangeLimit(walk, newLimit, false);
    }
    if ((steady == walk.Selves.size() || (wrapped && newestRewrittenInPlace)) && detour) {
        // Nothing would hold the recording while its stretch moves onto itself, or the newest
        // chunk's header would be rewritten in place (a torn rewrite gives up its frames): the
        // stretch moves past both limits first, then where it belongs; neither move overlaps
        // and every changed header is a new copy.
        const uint64_t stretch = oldLimit - Physical(walk.Selves.front());
        return ChangeLimit(walk, std::max(oldLimit, newLimit) + stretch, false) &&
               ChangeLimit(walk, newLimit, false);
    }
    return Relocate(walk, first, steady < walk.Selves.size() ? steady : first, relocation,
                    newLimit);
}

// Moves the kept chunks [first, ...) as the relocation says and names them in the new ring
// header; while the bytes move, the ring header's Start is the chunk `steady`.
bool CDbtFile::Relocate(ChainWalk& walk, size_t first, size_t steady,
                        const RingRelocation& relocation, uint64_t newLimit) {
    const uint64_t oldLimit = GetLimit();
    OpenError = DbtOpenError::Io;
    if (!FlushWritingChunkInPlace()) return false;
    EnableGuard(false);
    // Start goes to the oldest chunk kept, and while a move onto itself runs to the oldest one
    // that stays put, so a kill loses only chunks being moved.
    SetStart(walk.Selves[steady]);
    if (!FlushHeader()) return false;
    for (const RingRelocation::Move& move : relocation.Moves())
        if (!MoveBytes(move.From, move.To, move.Length)) return false;
    Enable(false);
    SetLimit(newLimit);
    EnableLimit(true);
    // Moved headers first (no chain reaches their new place yet), newest first; headers that
    // stay in place name positions that only the ring they are written for reads: below the
    // old limit before the new ring header, past it after.
    const bool smaller = newLimit < oldLimit;
    if (!RelocateChunkHeaders(walk, first, relocation, true) ||
        (smaller && !RelocateChunkHeaders(walk, first, relocation, false)))
        return false;
    Enable(false);
    SetStart(relocation.NewPosition(walk.Selves[first]));
    if (!SetSizeLimit(newLimit) || !FlushHeader()) return false;
    Enable(true);
    EnableGuard(false);
    if (!smaller && !RelocateChunkHeaders(walk, first, relocation, false)) return false;
    EnableGuard(true);
    OpenError = DbtOpenError::None;
    walk = ChainWalk{};
    return WalkChain(walk) && TakeNewestChunk(walk);
}

// The oldest kept chunk whose bytes, and those of every chunk after it, the relocation leaves
// where they are; the chain's length when there is none.
size_t CDbtFile::FirstChunkThatStays(const ChainWalk& walk, size_t first,
                                     const RingRelocation& relocation) const {
    const uint64_t kept = relocation.GetKeptSize();
    for (size_t i = first; i < walk.Selves.size(); ++i) {
        const uint64_t offset = relocation.OffsetOf(walk.Selves[i]);
        if (offset < kept && !relocation.IsMoved(offset, kept - offset)) return i;
    }
    return walk.Selves.size();
}

bool CDbtFile::MoveBytes(uint64_t from, uint64_t to, uint64_t length) {
    std::vector<uint8_t> buffer(std::min(length, kMoveBlock));
    // Upwards from the top, downwards from the bottom, so no byte is overwritten unread.
    const bool upwards = to > from;
    for (uint64_t moved = 0; moved < length;) {
        if (CancelMove && *CancelMove) return false;
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(buffer.size(), length - moved));
        const uint64_t at = upwards ? length - moved - count : moved;
        if (!CopyBlock(from + at, to + at, buffer.data(), count)) return false;
        moved += count;
    }
    return true;
}

bool CDbtFile::CopyBlock(uint64_t from, uint64_t to, uint8_t* buffer, uint32_t count) {
    uint32_t got = 0;
    if (!CWin32File::Seek(from) || !CWin32File::Read(buffer, count, &got)) return false;
    std::fill(buffer + got, buffer + count, uint8_t(0)); // bytes never stored stay unstored
    uint32_t written = 0;
    return CWin32File::Seek(to) && CWin32File::Write(buffer, count, &written) && written == count;
}

bool CDbtFile::RelocateChunkHeaders(const ChainWalk& walk, size_t first,
                                    const RingRelocation& relocation, bool moved) {
    for (size_t i = walk.Selves.size(); i-- > first;) {
        const uint64_t self = walk.Selves[i];
        if ((relocation.NewPosition(self) != self) == moved &&
            !RelocateChunkHeader(self, relocation))
            return false;
    }
    return true;
}

// Rewrites a moved chunk's header with its positions under the new limit; positions outside
// the kept part become 0, so they stay unreadable.
bool CDbtFile::RelocateChunkHeader(uint64_t oldSelf, const RingRelocation& relocation) {
    const uint64_t self = relocation.NewPosition(oldSelf);
    CHUNK_HEADER& header = *Candidate;
    if (!SeekFile(self) || !ReadData(&header, kChunkHeaderSize)) return false;
    bool changed = false;
    auto relocate = [&](uint64_t& position) {
        const uint64_t moved = relocation.NewPosition(position);
        changed = changed || moved != position;
        position = moved;
    };
    relocate(header.Self);
    relocate(header.Next);
    relocate(header.Prev);
    const uint32_t count = std::min(header.Count, kChunkEntryCount);
    for (uint32_t i = 0; i < count; ++i) relocate(header.Entries[i].Position);
    return !changed || (SeekFile(self) && WriteData(&header, kChunkHeaderSize));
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
    AppendPosition = Tell();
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
    ++ChainLength;
    NewHeaderPending = true;
    return FlushNewChunkHeader();
}

bool CDbtFile::FlushNewChunkHeader() {
    WritingOwnHeader = true;
    const bool written = FlushChunkHeader();
    WritingOwnHeader = false;
    if (!written) return false;
    NewHeaderPending = false;
    AppendPosition = Tell();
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
    if (!SeekFile(WritingChunk->Self) || !WriteData(WritingChunk.get(), kChunkHeaderSize))
        return false;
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
// start the same write covers too are dropped as well. Whether the oldest chunk is the one
// being written is told by the chain's length, never by positions: a new chunk header may
// start exactly where the oldest chunk starts. The chunk being written is never dropped; a
// frame that would reach its header is refused instead.
bool CDbtFile::OnOverwrite() {
    const uint64_t position = Tell();
    const uint64_t end = position + PendingWriteCount;
    bool covered = true; // the guard announced Start
    bool valid = true;
    while (covered && ChainLength > 1) {
        const uint64_t start = GetStart();
        ChunkTop top{};
        if (!SeekFile(start) || !ReadChunkTop(&top) || Physical(top.Self) != Physical(start) ||
            top.Next == 0 || !IsDataPosition(top.Next)) {
            valid = false;
            break;
        }
        SetStart(top.Next);
        --ChainLength;
        // A start exactly at the limit is the byte at 24, which a write across the limit covers.
        covered = position <= top.Next && top.Next < end;
    }
    const bool allowed = valid && (!covered || WritingOwnHeader);
    const bool flushed = FlushHeader();
    return CWin32File::Seek(position) && flushed && allowed;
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
    return ReadData(buffer, kChunkTopSize) &&
           std::memcmp(buffer, kChunkMagic, sizeof kChunkMagic) == 0;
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
    if (!SeekFile(ChunkIndex.back()) || !ReadChunkTop(&top) || top.Count > kChunkEntryCount)
        return 0;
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
