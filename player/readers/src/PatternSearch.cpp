#include "PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RecordingFile.h"

namespace {
// Reads of 64 KiB keep the copy in the cache and the calls few. A search starts with a small
// window and doubles it, as the next header is most often near (a damaged stretch can hold a
// candidate every few bytes).
constexpr int64_t kFirstWindow = 4 * 1024;
constexpr int64_t kWindow = 64 * 1024;
// Candidates by the pattern's first byte are quick where that byte is rare; after this many
// in one window that came to nothing, the rest of the window is scanned whole.
constexpr int kCandidatesBeforeFullScan = 32;

bool stopped(const SearchStop& stop) { return stop && stop(); }

bool allZero(const std::vector<uint8_t>& bytes) {
    return bytes.empty() ||
           (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

bool matchesAt(const uint8_t* at, std::span<const uint8_t> pattern) {
    return std::memcmp(at, pattern.data(), pattern.size()) == 0;
}

// The first start i < starts of the pattern in bytes (starts + n - 1 of them), or -1.
int64_t firstIn(const uint8_t* bytes, int64_t starts, std::span<const uint8_t> pattern) {
    const uint8_t* at = bytes;
    const uint8_t* const end = bytes + starts;
    for (int tried = 0; tried < kCandidatesBeforeFullScan; ++tried, ++at) {
        at = static_cast<const uint8_t*>(std::memchr(at, pattern[0], size_t(end - at)));
        if (!at) return -1;
        if (matchesAt(at, pattern)) return at - bytes;
    }
    if (at >= end) return -1;
    const void* hit =
        memmem(at, size_t(end - at) + pattern.size() - 1, pattern.data(), pattern.size());
    return hit ? static_cast<const uint8_t*>(hit) - bytes : -1;
}

// The last start i < starts of the pattern in bytes, or -1.
int64_t lastIn(const uint8_t* bytes, int64_t starts, std::span<const uint8_t> pattern) {
    size_t end = size_t(starts);
    for (int tried = 0; tried < kCandidatesBeforeFullScan && end > 0; ++tried) {
        const void* hit = memrchr(bytes, pattern[0], end);
        if (!hit) return -1;
        end = size_t(static_cast<const uint8_t*>(hit) - bytes);
        if (matchesAt(bytes + end, pattern)) return int64_t(end);
    }
    // The last of the matches before end, found forwards.
    int64_t last = -1;
    for (int64_t next = 0; next < int64_t(end);) {
        const int64_t i = firstIn(bytes + next, int64_t(end) - next, pattern);
        if (i < 0) break;
        last = next + i;
        next = last + 1;
    }
    return last;
}

// Where a search forwards goes on from position: past the hole there, if any. dataEnd is where
// the data last found ends, so a file without holes is asked once.
int64_t pastHoleForward(RecordingFile& file, int64_t position, int64_t& dataEnd) {
    if (position < dataEnd) return position;
    const int64_t data = file.nextData(position);
    dataEnd = file.nextHole(data);
    return data;
}

// The last position at or before position that is not in a hole; first - 1 when a hole reaches
// back to first. Found by probing back twice as far each time, then through the data regions
// of the last stretch probed.
int64_t lastDataAtOrBefore(RecordingFile& file, int64_t position, int64_t first) {
    if (file.nextData(position) <= position) return position;
    int64_t hole = position; // [hole, position] lies in the hole
    for (int64_t step = kWindow; hole > first; step *= 2) {
        const int64_t probe = std::max(first, hole - step);
        int64_t data = file.nextData(probe);
        while (data < hole) {
            const int64_t end = file.nextHole(data);
            if (end <= data) return position; // the file system contradicts itself
            data = file.nextData(end);
            if (data >= hole) return std::min(end - 1, position);
        }
        hole = probe;
    }
    return first - 1;
}
} // namespace

int64_t FindPatternForward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                           int64_t last, const SearchStop& stop) {
    const int64_t n = int64_t(pattern.size());
    if (n == 0) return -1;
    // A match has no zero byte here, so it never touches a hole.
    const bool passHoles = std::memchr(pattern.data(), 0, pattern.size()) == nullptr;
    int64_t dataEnd = -1;
    from = std::max<int64_t>(from, 0);
    last = std::min(last, file.size() - n);
    std::vector<uint8_t> window;
    for (int64_t span = kFirstWindow; from <= last; span = std::min(span * 2, kWindow)) {
        if (stopped(stop)) return -1;
        const int64_t starts = std::min(span, last - from + 1);
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(from, window.data(), window.size());
        if (got < size_t(n)) return -1;
        const int64_t usable = std::min<int64_t>(starts, int64_t(got) - n + 1);
        const int64_t i = firstIn(window.data(), usable, pattern);
        if (i >= 0) return from + i;
        if (usable < starts) return -1;
        from += starts;
        if (passHoles && allZero(window)) from = pastHoleForward(file, from, dataEnd);
    }
    return -1;
}

int64_t FindPatternBackward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                            int64_t first, const SearchStop& stop) {
    const int64_t n = int64_t(pattern.size());
    if (n == 0) return -1;
    const bool passHoles = std::memchr(pattern.data(), 0, pattern.size()) == nullptr;
    first = std::max<int64_t>(first, 0);
    from = std::min(from, file.size() - n);
    std::vector<uint8_t> window;
    for (int64_t span = kFirstWindow; from >= first; span = std::min(span * 2, kWindow)) {
        if (stopped(stop)) return -1;
        const int64_t starts = std::min(span, from - first + 1);
        const int64_t base = from - starts + 1;
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(base, window.data(), window.size());
        if (got < window.size()) return -1;
        const int64_t i = lastIn(window.data(), starts, pattern);
        if (i >= 0) return base + i;
        from = base - 1;
        if (passHoles && from >= first && allZero(window))
            from = lastDataAtOrBefore(file, from, first);
    }
    return -1;
}
