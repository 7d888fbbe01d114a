#pragma once
// The ".dbt" recording: a ring file whose data area holds a chain of chunks, each a 19,240-byte
// CHUNK_HEADER with up to 600 frame entries followed by those frames' JPEG bytes. Frame n is
// entry n % 600 of chunk n / 600, counted from the oldest chunk (the one at the ring's Start).
//
// Where the recording format would lose what is already stored, this class does better:
// the ring header is written whenever Start moves and on creation with its real limit; the
// newest chunk header is rewritten every 30 frames or second; a damaged chain is cut at its
// last valid chunk instead of failing; the chunk being written is never dropped.
#include "recorder/CFrame.h"
#include "recorder/CHUNK_HEADER.h"
#include "recorder/CRingFile.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace recorder {

// Why the last open failed; the writer creates a recording anew only for Missing, NoRecording
// and DoesNotFit, so a damaged or locked recording is never wiped.
enum class DbtOpenError {
    None,
    Missing,       // no such file
    NoRecording,   // empty, or a ring file too short to hold one chunk header
    Locked,        // open elsewhere
    Io,            // the disk failed
    NotARecording, // no ring header, a refused limit, or no valid chunk at Start
    DoesNotFit,    // the chain cannot be kept under the new size limit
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
    const std::vector<uint64_t>& GetChunkIndex() const { return ChunkIndex; }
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
    bool TakeNewestChunk(ChainWalk& walk, uint64_t newLimit);
    bool LoadCandidate(uint64_t position);
    bool LoadChunk(size_t index);
    bool StartNextChunk();
    bool FlushNewChunkHeader();
    bool FlushPending();
    void RewriteHeaderPeriodically();
    bool FlushWritingChunkInPlace();
    uint64_t MapPosition(uint64_t position) const;
    bool IsDataPosition(uint64_t position) const;

    std::unique_ptr<CHUNK_HEADER> WritingChunk;
    bool WritingChunkChanged = false;
    std::unique_ptr<CHUNK_HEADER> ReadingChunk;
    uint32_t ReadingEntry = 0;
    std::vector<uint64_t> ChunkIndex;

    std::unique_ptr<CHUNK_HEADER> Candidate; // a header being checked before it is taken
    size_t ReadingIndex = 0;                 // place of the reading chunk in ChunkIndex
    uint64_t AppendPosition = 0;
    bool NewHeaderPending = false;           // a started chunk whose header is not on disk yet
    bool WritingOwnHeader = false;
    uint32_t PendingWriteCount = 0;          // what the current WriteData call still writes
    uint32_t FramesSinceRewrite = 0;
    std::chrono::steady_clock::time_point LastRewrite{};
    DbtOpenError OpenError = DbtOpenError::None;
};

} // namespace recorder
