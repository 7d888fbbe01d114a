#include "PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RecordingFile.h"

namespace {
// Reads of 64 KiB stay in the cache: on a sparse file they run at several GB/s, where reads of
// a megabyte are many times slower.
constexpr int64_t kWindow = 64 * 1024;

bool stopped(const SearchStop& stop) { return stop && stop(); }

// The first start i < starts of the pattern in bytes (starts + n - 1 of them), or -1.
int64_t firstIn(const uint8_t* bytes, int64_t starts, std::span<const uint8_t> pattern) {
    const size_t length = size_t(starts) + pattern.size() - 1;
    const void* hit = memmem(bytes, length, pattern.data(), pattern.size());
    return hit ? static_cast<const uint8_t*>(hit) - bytes : -1;
}

// The last start i < starts of the pattern in bytes, or -1: candidates by their first byte from
// the end, each compared whole.
int64_t lastIn(const uint8_t* bytes, int64_t starts, std::span<const uint8_t> pattern) {
    const size_t rest = pattern.size() - 1;
    size_t end = size_t(starts);
    while (end > 0) {
        const void* hit = memrchr(bytes, pattern[0], end);
        if (!hit) return -1;
        const size_t at = size_t(static_cast<const uint8_t*>(hit) - bytes);
        if (std::memcmp(bytes + at + 1, pattern.data() + 1, rest) == 0) return int64_t(at);
        end = at;
    }
    return -1;
}
} // namespace

int64_t FindPatternForward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                           int64_t last, const SearchStop& stop) {
    const int64_t n = int64_t(pattern.size());
    if (n == 0) return -1;
    from = std::max<int64_t>(from, 0);
    last = std::min(last, file.size() - n);
    std::vector<uint8_t> window;
    while (from <= last) {
        if (stopped(stop)) return -1;
        const int64_t starts = std::min(kWindow, last - from + 1);
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(from, window.data(), window.size());
        if (got < size_t(n)) return -1;
        const int64_t usable = std::min<int64_t>(starts, int64_t(got) - n + 1);
        const int64_t i = firstIn(window.data(), usable, pattern);
        if (i >= 0) return from + i;
        if (usable < starts) return -1;
        from += starts;
    }
    return -1;
}

int64_t FindPatternBackward(RecordingFile& file, std::span<const uint8_t> pattern, int64_t from,
                            int64_t first, const SearchStop& stop) {
    const int64_t n = int64_t(pattern.size());
    if (n == 0) return -1;
    first = std::max<int64_t>(first, 0);
    from = std::min(from, file.size() - n);
    std::vector<uint8_t> window;
    while (from >= first) {
        if (stopped(stop)) return -1;
        const int64_t starts = std::min(kWindow, from - first + 1);
        const int64_t base = from - starts + 1;
        window.resize(size_t(starts + n - 1));
        const size_t got = file.readAt(base, window.data(), window.size());
        if (got < window.size()) return -1;
        const int64_t i = lastIn(window.data(), starts, pattern);
        if (i >= 0) return base + i;
        from = base - 1;
    }
    return -1;
}
