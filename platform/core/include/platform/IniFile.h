#pragma once
// Stand-in for TIniFile: "config.ini"-style settings with case-insensitive sections and keys.
// Reads come from what was loaded at construction; every write rewrites the file at once
// (a temporary file, flushed, then renamed over it), keeping all other lines and comments.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    // Larger files, and files holding NUL bytes, are not settings: they are refused.
    static constexpr size_t kMaxFileSize = 1 << 20;

    explicit IniFile(std::string path);
    // Reads one file and writes another: the settings beside the program, saved under the
    // user's configuration folder when the program's folder is not writable.
    IniFile(std::string readPath, std::string writePath);

    // The value, or defaultValue when the key is missing or its value is no integer
    // (decimal, or hexadecimal with "$" or "0x"; beyond 32 bits is no integer).
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // False when the file cannot be written, was refused, or the text would break the line
    // structure (a line break, a key with "=" or starting with "[", a section with "]").
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // The file existed but was too large or binary; reads give defaults, writes are refused
    // so that it stays as it is.
    bool refused() const { return refused_; }

private:
    struct Location {
        size_t sectionLine = 0; // npos when the section is missing
        size_t keyLine = 0;     // npos when the key is missing
        size_t insertLine = 0;  // where a new key of the section goes
    };

    void load();
    Location find(std::string_view section, std::string_view key) const;
    bool save() const;

    std::string readPath_;
    std::string writePath_;
    std::vector<std::string> lines_;
    std::string lineEnd_ = "\r\n";
    bool byteOrderMark_ = false;
    bool refused_ = false;
};

} // namespace platform
