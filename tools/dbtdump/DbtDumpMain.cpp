// dbtdump: looks into a ".dbt" recording. Not installed.
//   dbtdump FILE                      ring header, chunk chain, one line per frame
//   dbtdump FILE --extract N OUT      writes frame N's bytes to OUT
//   dbtdump --make FILE COUNT LENGTH LIMIT
//                                     writes a recording of COUNT generated frames (fixtures)
//   dbtdump --append FILE COUNT LENGTH LIMIT
//                                     appends COUNT more under LIMIT (a changed limit moves
//                                     the stored frames as a channel start would)
#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace recorder;

namespace {

int usage() {
    std::fprintf(stderr, "usage: dbtdump FILE\n"
                         "       dbtdump FILE --extract N OUT\n"
                         "       dbtdump --make FILE COUNT LENGTH LIMIT\n"
                         "       dbtdump --append FILE COUNT LENGTH LIMIT\n");
    return 2;
}

bool parseNumber(const char* text, uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

void printFrame(uint32_t number, const CHUNK_ENTRY& entry) {
    const platform::SYSTEMTIME& s = entry.Stamp;
    std::printf("frame %u  position %" PRIu64 "  length %" PRIu64
                "  stamp %04u-%02u-%02u %02u:%02u:%02u.%03u\n",
                number, entry.Position, entry.Length, s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute,
                s.wSecond, s.wMilliseconds);
}

void printRing(CRingFile& file) {
    std::printf("ring: start %" PRIu64 "  size limit %" PRIu64 "  file size %" PRIu64 "\n",
                file.GetStart(), file.GetSizeLimit(), file.GetSize());
}

// A sound recording without frames (created, closed before the first): its one chunk at Start.
int dumpEmpty(const char* path) {
    CRingFile ring;
    if (!ring.OpenReadOnly(path)) return 1;
    printRing(ring);
    std::printf("chain: 1 chunks, 0 frames\n  chunk 0 at %" PRIu64 "  count 0\n", ring.GetStart());
    return 0;
}

int dump(const char* path) {
    CDbtFile file;
    if (!file.OpenForRead(path)) {
        if (file.GetOpenError() == DbtOpenError::NoFrames && dumpEmpty(path) == 0) return 0;
        std::fprintf(stderr, "dbtdump: %s: cannot be opened as a recording\n", path);
        return 1;
    }
    const uint32_t count = file.Count();
    printRing(file);
    const auto& chunks = file.GetChunkIndex();
    std::printf("chain: %zu chunks, %u frames\n", chunks.size(), count);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const uint64_t first = uint64_t(i) * kChunkEntryCount;
        std::string entries = "(unreadable)";
        if (file.Seek(uint32_t(first))) {
            entries = std::to_string(file.GetReadingChunk().Count);
        } else if (i + 1 == chunks.size() && count > 0 && count == first) {
            // Count read the newest chunk's header: it holds no frame yet (started when the
            // chunk before it filled), so there is no frame to seek to.
            entries = "0";
        }
        std::printf("  chunk %zu at %" PRIu64 "  count %s\n", i, chunks[i], entries.c_str());
    }
    for (uint64_t chunk : file.GetWrongPrevLinks())
        std::printf("  chunk at %" PRIu64 ": Prev does not name the chunk before it\n", chunk);
    for (uint32_t n = 0; n < count; ++n) {
        if (!file.Seek(n)) {
            std::printf("frame %u  (unreadable chunk)\n", n);
            continue;
        }
        printFrame(n, file.GetReadingChunk().Entries[file.GetReadingEntry()]);
    }
    return 0;
}

int extract(const char* path, const char* numberText, const char* out) {
    uint64_t number = 0;
    if (!parseNumber(numberText, number) || number > UINT32_MAX) return usage();
    CDbtFile file;
    CFramePool pool;
    if (!file.OpenForRead(path) || !pool.Allocate(kFrameDataSize, 1)) {
        std::fprintf(stderr, "dbtdump: %s: cannot be opened as a recording\n", path);
        return 1;
    }
    CFramePtr frame = pool.Get();
    if (!file.Seek(uint32_t(number)) || !file.ReadFrame(*frame)) {
        std::fprintf(stderr, "dbtdump: frame %" PRIu64 " cannot be read\n", number);
        return 1;
    }
    std::FILE* target = std::fopen(out, "wb");
    if (!target ||
        std::fwrite(frame->GetData(), 1, frame->GetLength(), target) != frame->GetLength() ||
        std::fclose(target) != 0) {
        std::fprintf(stderr, "dbtdump: %s: cannot be written\n", out);
        return 1;
    }
    return 0;
}

// Writes COUNT generated frames into a new recording (create) or after the newest frame of an
// existing one (append); frame numbers continue from the frames it holds.
int make(const char* path, const char* countText, const char* lengthText, const char* limitText,
         bool append) {
    uint64_t count = 0, length = 0, limit = 0;
    if (!parseNumber(countText, count) || !parseNumber(lengthText, length) ||
        !parseNumber(limitText, limit) || length > kFrameDataSize || count > UINT32_MAX)
        return usage();
    uint64_t first = 0;
    if (append) {
        CDbtFile reader;
        if (reader.OpenForRead(path)) first = reader.Count();
    }
    CDbtFile file;
    CFramePool pool;
    const bool opened = append ? file.OpenForAppend(path, limit) : file.CreateNew(path, limit);
    if (!pool.Allocate(kFrameDataSize, 1) || !opened) {
        std::fprintf(stderr, "dbtdump: %s: cannot be %s\n", path,
                     append ? "opened for appending" : "created");
        return 1;
    }
    CFramePtr frame = pool.Get();
    for (uint64_t n = first; n < first + count; ++n) {
        for (uint64_t i = 0; i < length; ++i) frame->GetData()[i] = uint8_t(n * 31 + i * 7);
        frame->SetLength(uint32_t(length));
        platform::SYSTEMTIME stamp;
        stamp.wYear = 2024;
        stamp.wMonth = 5;
        stamp.wDay = 6;
        stamp.wHour = uint16_t(n / 3600 % 24);
        stamp.wMinute = uint16_t(n / 60 % 60);
        stamp.wSecond = uint16_t(n % 60);
        frame->SetStamp(&stamp);
        if (!file.WriteFrame(*frame))
            std::fprintf(stderr, "dbtdump: frame %" PRIu64 " not stored\n", n);
    }
    file.CloseWrite();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) return dump(argv[1]);
    if (argc == 5 && std::strcmp(argv[2], "--extract") == 0)
        return extract(argv[1], argv[3], argv[4]);
    if (argc == 6 && std::strcmp(argv[1], "--make") == 0)
        return make(argv[2], argv[3], argv[4], argv[5], false);
    if (argc == 6 && std::strcmp(argv[1], "--append") == 0)
        return make(argv[2], argv[3], argv[4], argv[5], true);
    return usage();
}
