/*
 * Wraps a platform file for positional reads and for exports that append to a streamed save.
 * Opening or creating first closes what was held. After that size_ is the size taken at open or
 * the bytes appended so far, and append uses it as its write position. The text of a failed export
 * stays in writeError_, which close leaves alone.
 */
#include "RecordingFile.h"

#include <algorithm>
#include <cstdint>

bool RecordingFile::openForReading(const std::string& path, Sharing sharing) {
    close();
    if (path.empty()) return false;
    platform::FileOpenOptions options;
    options.share =
        sharing == Sharing::Exclusive ? platform::FileShare::None : platform::FileShare::Read;
    if (!file_.open(path, options)) return false;
    const auto size = file_.size();
    if (!size || *size > uint64_t(kMaxSize)) {
        file_.close();
        return false;
    }
    size_ = int64_t(*size);
    return true;
}

bool RecordingFile::createForWriting(const std::string& path, const RecordingFile* source) {
    close();
    writeError_.clear();
    if (path.empty()) return false;
    // The span below only points at this value, so it has to live until beginSave returns.
    std::optional<platform::FileIdentity> sourceIdentity;
    if (source && source->isOpen()) sourceIdentity = source->file_.identity();
    const std::span<const platform::FileIdentity> refused =
        sourceIdentity ? std::span<const platform::FileIdentity>(&*sourceIdentity, 1)
                       : std::span<const platform::FileIdentity>();
    if (!file_.beginSave(path, 0666, refused)) {
        writeError_ = file_.lastErrorText();
        return false;
    }
    size_ = 0;
    return true;
}

bool RecordingFile::finishWriting() {
    // With no save under way the answer rests on writeError_ alone, so an append that failed and
    // closed the file still shows here.
    if (!file_.isSaving()) return writeError_.empty();
    if (file_.commitSave()) return true;
    writeError_ = file_.lastErrorText();
    size_ = 0;
    return false;
}

void RecordingFile::close() {
    file_.close();
    size_ = 0;
}

size_t RecordingFile::readAt(int64_t position, void* buffer, size_t count) {
    if (!file_.isOpen() || position < 0 || !file_.seek(uint64_t(position))) return 0;
    size_t done = 0;
    while (done < count) {
        // The count passed on is 32-bit, so large reads go in chunks of at most 1 GiB. A short
        // read goes round again; an error or zero bytes ends the loop with what was read so far.
        const uint32_t chunk = uint32_t(std::min<size_t>(count - done, 1u << 30));
        uint32_t got = 0;
        if (!file_.read(static_cast<char*>(buffer) + done, chunk, &got) || got == 0) break;
        done += got;
    }
    return done;
}

int64_t RecordingFile::nextData(int64_t position) const {
    if (position < 0) return position;
    // Clamped before the cast, as a value above INT64_MAX would come out as a negative position.
    return int64_t(std::min<uint64_t>(file_.nextData(uint64_t(position)), uint64_t(INT64_MAX)));
}

int64_t RecordingFile::nextHole(int64_t position) const {
    if (position < 0) return position;
    return int64_t(std::min<uint64_t>(file_.nextHole(uint64_t(position)), uint64_t(INT64_MAX)));
}

bool RecordingFile::append(const void* buffer, size_t count) {
    if (!file_.isOpen() || !file_.seek(uint64_t(size_))) return false;
    size_t done = 0;
    while (done < count) {
        const uint32_t chunk = uint32_t(std::min<size_t>(count - done, 1u << 30));
        uint32_t wrote = 0;
        const bool ok = file_.write(static_cast<const char*>(buffer) + done, chunk, &wrote);
        done += wrote;
        if (!ok) break;
    }
    // Bytes written before a failure count too, which keeps size_ at the end of what was written.
    size_ += int64_t(done);
    if (done == count) return true;
    if (file_.isSaving()) {
        // The export stops here: its temporary file goes, any old file stays.
        writeError_ = file_.lastErrorText();
        close();
    }
    return false;
}
