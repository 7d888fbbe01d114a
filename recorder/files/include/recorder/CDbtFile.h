#pragma once
// The ".dbt" recording: a ring file whose data area holds a chain of chunks, each a 19,240-byte
// CHUNK_HEADER with up to 600 frame entries followed by those frames' JPEG bytes. Frame n is
// entry n % 600 of chunk n / 600, counted from the oldest chunk (the one at the ring's Start).
//
// Where the recording format would lose what is already stored, this class does better:
// the ring header is written whenever Start moves and on creation with its real limit; the
// newest chunk header is rewritten every 30 frames or second; a damaged chain is cut at its
// last valid chunk instead of failing (a wrong Prev link is only reported); the chunk being
// written is never dropped; a new size limit moves the stored chunks so that a larger one
// keeps all of them and a smaller one keeps the newest that fit.
#include "recorder/CFrame.h"
#include "recorder/CHUNK_HEADER.h"
#include "recorder/CRingFile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace recorder {

class RingRelocation;

// Why the last open failed; the writer creates a recording anew only for Missing, NoRecording
// and DoesNotFit, so a damaged or locked recording is never wiped.
enum class DbtOpenError {
    None,
    Missing,       // no such file
    NoRecording,   // empty, or a ring file too short to hold one chunk header
    Locked,        // open elsewhere
    Io,            // the disk failed
    NotARecording, // no ring header, a refused limit, or no valid chunk at Start
    DoesNotFit,    // not even the newest chunk fits under the new size limit
    NoFrames,      // a sound recording that holds no frame yet (reading only)
};

class CDbtFile : public CRingFile {
public:
    // Rewrites of the newest chunk header while recording, so a crash loses at most this much.
    static constexpr uint32_t kHeaderRewriteFrames = 30;
    static constexpr std::chrono::milliseconds kHeaderRewriteInterval{1000};

    explicit CDbtFile(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~CDbtFile() override;

    bool CreateNew(const std::string& path, uint64_t limit);
    bool OpenForAppend(const std::string& path, uint64_t limit);
    // Read only with a shared lock, positioned on frame 0.
    bool OpenForRead(const std::string& path);
    void CloseWrite();
    void CloseRead();

    // False (nothing counted) when the frame could not be stored whole.
    bool WriteFrame(const CFrame& frame);
    // False when the entry is not plausible (length beyond the frame, position outside the
    // data area) or its bytes cannot be read; the frame keeps its length and stamp then.
    bool ReadFrame(CFrame& frame);
    uint32_t Count();
    // Frame numbers, not file positions: file positions go through CRingFile::Seek.
    bool Seek(uint32_t n);
    bool Next();
    bool Prev();

    DbtOpenError GetOpenError() const { return OpenError; }
    // While set, a limit change stops between two moved blocks (the open fails) once it is true.
    void SetCancel(const std::atomic<bool>* cancel) { CancelMove = cancel; }
    const std::vector<uint64_t>& GetChunkIndex() const { return ChunkIndex; }
    // Chunks of the last opened chain whose Prev does not name the chunk before them; the
    // chain is followed by Next all the same.
    const std::vector<uint64_t>& GetWrongPrevLinks() const { return WrongPrevLinks; }
    const CHUNK_HEADER& GetReadingChunk() const { return *ReadingChunk; }
    uint32_t GetReadingEntry() const { return ReadingEntry; }
    const CHUNK_HEADER& GetWritingChunk() const { return *WritingChunk; }
    // Where the next frame's bytes go.
    uint64_t GetAppendPosition() const { return AppendPosition; }

protected:
    bool InitChunkHeader(uint64_t self, uint64_t prev);
    bool FlushChunkHeader();
    bool ReadChunkHeader(uint64_t position);
    bool ReadChunkTop(void* buffer);
    bool ReadChunkEntries(void* buffer);
    bool ReadData(void* buffer, uint32_t count);
    bool WriteData(const void* buffer, uint32_t count);
    bool OnOverwrite() override;

private:
    struct ChainWalk;

    void ResetState();
    bool SeekFile(uint64_t position) { return CRingFile::Seek(position); }
    DbtOpenError FailedOpenError(uint64_t size);
    bool FailOpen(DbtOpenError error);
    bool WalkChain(ChainWalk& walk);
    bool TakeNewestChunk(const ChainWalk& walk);
    bool ChangeLimit(ChainWalk& walk, uint64_t newLimit, bool detour = true);
    bool Relocate(ChainWalk& walk, size_t first, size_t steady, const RingRelocation& relocation,
                  uint64_t newLimit);
    std::vector<uint64_t> ChunkSizes(const ChainWalk& walk) const;
    size_t FirstChunkThatStays(const ChainWalk& walk, size_t first,
                               const RingRelocation& relocation) const;
    bool MoveBytes(uint64_t from, uint64_t to, uint64_t length);
    bool CopyBlock(uint64_t from, uint64_t to, uint8_t* buffer, uint32_t count);
    bool RelocateChunkHeaders(const ChainWalk& walk, size_t first, const RingRelocation& relocation,
                              bool moved);
    bool RelocateChunkHeader(uint64_t oldSelf, const RingRelocation& relocation);
    bool LoadCandidate(uint64_t position);
    bool LoadChunk(size_t index);
    bool StartNextChunk();
    bool FlushNewChunkHeader();
    bool FlushPending();
    void RewriteHeaderPeriodically();
    bool FlushWritingChunkInPlace();
    // Where the position after count bytes from position lies, as a write leaves it: exactly
    // the limit stays the limit, past it the bytes continue at 24.
    uint64_t Advance(uint64_t position, uint64_t count) const;
    // The byte a stored position stands for: the limit is the byte at 24.
    uint64_t Physical(uint64_t position) const;
    bool IsDataPosition(uint64_t position) const;
    // Whether count bytes from position lie inside a file of fileSize bytes (a file shorter
    // than its limit never wrapped, so nothing continues at 24).
    bool IsStored(uint64_t position, uint64_t count, uint64_t fileSize) const;

    std::unique_ptr<CHUNK_HEADER> WritingChunk;
    bool WritingChunkChanged = false;
    std::unique_ptr<CHUNK_HEADER> ReadingChunk;
    uint32_t ReadingEntry = 0;
    std::vector<uint64_t> ChunkIndex;
    std::vector<uint64_t> WrongPrevLinks;

    std::unique_ptr<CHUNK_HEADER> Candidate; // a header being checked before it is taken
    size_t ReadingIndex = 0;                 // place of the reading chunk in ChunkIndex
    uint64_t AppendPosition = 0;
    size_t ChainLength = 0;        // chunks in the chain, the one being written included
    bool NewHeaderPending = false; // a started chunk whose header is not on disk yet
    bool WritingOwnHeader = false;
    uint32_t PendingWriteCount = 0; // what the current WriteData call still writes
    uint32_t FramesSinceRewrite = 0;
    std::chrono::steady_clock::time_point LastRewrite{};
    DbtOpenError OpenError = DbtOpenError::None;
    const std::atomic<bool>* CancelMove = nullptr;
};

} // namespace recorder
