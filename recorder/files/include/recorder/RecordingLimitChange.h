#pragma once
// A recording's new size limit, made on a worker thread: the stored frames may have to move
// (up to a whole ring, seconds for a ring of gigabytes), which the UI thread must not wait for.
// The worker opens the recording for appending under the new limit, which moves them, and
// closes it again; the channel then opens it as usual. Cancel stops a move between two blocks:
// the recording is then as a kill would leave it, and the next open makes the change again.
#include "platform/FileSystem.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace recorder {

class RecordingLimitChange {
public:
    // Whether opening the recording at path under limit changes its stored limit: a ring file
    // that can hold a chunk and was written under another limit.
    static bool IsNeeded(platform::FileSystem& fileSystem, const std::string& path, uint64_t limit);

    // Starts the worker at once; `done` runs on the worker when it has ended (it may post).
    RecordingLimitChange(platform::FileSystem& fileSystem, std::string path, uint64_t limit,
                         std::function<void()> done);
    // Cancels and waits for the worker.
    ~RecordingLimitChange();
    RecordingLimitChange(const RecordingLimitChange&) = delete;
    RecordingLimitChange& operator=(const RecordingLimitChange&) = delete;

    void Cancel() { Cancelled = true; }
    bool IsDone() const { return Done; }
    uint64_t GetLimit() const { return Limit; }
    // Once done: empty when the recording runs under the new limit (or there was nothing to
    // move), else why not, in CDbtWriter::GetOpenFailure's words.
    const std::string& GetFailure() const { return Failure; }

private:
    void Run(platform::FileSystem& fileSystem, std::function<void()> done);

    const std::string Path;
    const uint64_t Limit;
    std::string Failure; // written by the worker before Done
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Done{false};
    std::thread Worker; // last: starts once the members above exist
};

} // namespace recorder
