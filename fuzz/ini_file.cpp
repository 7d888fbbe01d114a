// Fuzz target for IniFile: any bytes as a settings file must load (or be refused) without a
// fault, and a value written must read back from the rewritten file.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        // Every write is flushed to disk; memory-backed /dev/shm keeps that cheap.
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz_ini_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) std::abort();
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string path = scratchFolder() + "/config.ini";
    writeFile(path, data, size);
    {
        platform::IniFile ini(path);
        (void)ini.ReadInteger("Config", "VideoFormat", 0);
        (void)ini.ReadString("Config", "VideoProtocol", "");
        (void)ini.ValueExists("", "");
        if (!ini.refused()) {
            // A key name taken from the input, so insertions land in odd places too.
            std::string key = size > 0 ? std::string(1, char('A' + data[0] % 26)) + "Key" : "Key";
            if (!ini.WriteInteger("Config", key, 123) ||
                !ini.WriteInteger("config", "VideoFormat", -7))
                std::abort();
            const platform::IniFile again(path);
            if (again.ReadInteger("CONFIG", key, 0) != 123 ||
                again.ReadInteger("Config", "videoformat", 0) != -7)
                std::abort();
        }
    }
    ::unlink(path.c_str());
    return 0;
}
