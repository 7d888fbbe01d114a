/*
 * Holds a settings file as its list of lines, so comments, blank lines and order survive a change.
 * The constructor loads once from readPath_; after that find() locates a key, reads parse the line
 * it names, and writes change lines_ and save the whole list to writePath_. A file that exists but
 * cannot be taken as settings sets refused_: reads then give defaults and writes fail, so its
 * content is not overwritten.
 */
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/Diagnostics.h"
#include "platform/File.h"
#include "platform/ReplaceFileSafely.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr size_t npos = std::string::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Newlines are not in the set because load() splits on them. The result points into the caller's
// text.
std::string_view trim(std::string_view text) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The name of a "[section]" line, or nothing for other lines.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    // Text after the bracket is ignored, and a missing bracket takes the rest of the line: "[ Main
    // ] x" and "[Main" both name "Main".
    const size_t close = line.find(']');
    name = trim(close == npos ? line : line.substr(0, close));
    return true;
}

// Key and raw value of a "key=value" line; comments (";") and other lines have none.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == ';') return false;
    // The first equals sign splits, so "a = b=c" has the key "a" and the value "b=c".
    const size_t equals = trimmed.find('=');
    if (equals == npos) return false;
    key = trim(trimmed.substr(0, equals));
    value = trim(trimmed.substr(equals + 1));
    return true;
}

// As GetPrivateProfileString: one pair of matching quotes around the value is dropped.
std::string_view unquote(std::string_view value) {
    // The length test keeps a lone quote from matching itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// StrToIntDef: optional sign, then decimal digits or "$"/"0x"/"x" and up to 32 bits of
// hexadecimal, which wrap into the signed range as they do in Delphi.
bool parseInteger(std::string_view text, int& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    if (!text.empty() &&
        (text.front() == '$' || text.front() == 'x' || text.front() == 'X' ||
         (text.size() > 1 && text.front() == '0' && (text[1] == 'x' || text[1] == 'X')))) {
        // "0x" is two characters, "$" and "x" are one.
        text.remove_prefix(text.front() == '0' ? 2 : 1);
        if (text.empty()) return false;
        for (char c : text) {
            const int digit = hexDigit(c);
            if (digit < 0) return false;
            value = value * 16 + digit;
            // Testing after each digit keeps value far below the 64-bit limit however long the
            // text is.
            if (value > int64_t(UINT32_MAX)) return false;
        }
        // "$FFFFFFFF" becomes -1. The minus is applied in unsigned arithmetic, so "-$80000000"
        // does not overflow and stays INT_MIN.
        const int32_t wrapped = int32_t(uint32_t(value));
        out = negative ? int(0u - uint32_t(wrapped)) : wrapped;
        return true;
    }
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // One more than INT_MAX passes for now, because "-2147483648" is in range once the sign is
        // applied; without the sign the test below the loop refuses it.
        if (value > int64_t(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = int(value);
    return true;
}

// A line break inside a value would add lines of its own, and a NUL would make the next load()
// refuse the file as binary.
bool breaksLines(std::string_view text) {
    return text.find_first_of("\r\n") != npos || text.find('\0') != npos;
}

} // namespace

IniFile::IniFile(std::string path) : IniFile(path, path) {}

IniFile::IniFile(std::string readPath, std::string writePath)
    : readPath_(std::move(readPath)), writePath_(std::move(writePath)) {
    load();
}

void IniFile::load() {
    File file;
    if (!file.open(readPath_, {FileAccess::Read, FileCreation::OpenExisting, FileShare::All})) {
        // A missing file is no refusal: the settings start empty and the first write can create
        // it.
        if (file.lastError() != ENOENT) refused_ = true; // a folder, a FIFO, no permission
        return;
    }
    // One byte more than the size says, so a file that grows meanwhile is still caught.
    const std::optional<uint64_t> size = file.size();
    std::string bytes;
    uint32_t done = 0;
    // An unknown or too large size leaves bytes empty, which the next test refuses. An empty file
    // still gets one byte and passes.
    if (size && *size <= kMaxFileSize) bytes.resize(size_t(*size) + 1);
    // The read must come before the tests on done. Bytes after done are zero filling, so just a
    // NUL before done marks a binary file: with 10 bytes read into 11, the NUL found at 10 is
    // accepted.
    if (bytes.empty() || !file.read(bytes.data(), uint32_t(bytes.size()), &done) ||
        done > kMaxFileSize || bytes.find('\0') < done) {
        refused_ = true;
        reportDiagnostic("settings file refused (unreadable, binary or over 1 MiB): " + readPath_);
        return;
    }
    bytes.resize(done);
    std::string_view text = bytes;
    if (text.starts_with(kByteOrderMark)) {
        byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    // The first line break decides the ending for the whole file. lines_ keeps no endings, so a
    // file with mixed ones is saved with a single kind.
    const size_t firstBreak = text.find('\n');
    if (firstBreak != npos)
        lineEnd_ = firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        // A final newline adds no empty line, which fits save(), where each line gets an ending.
        text.remove_prefix(end == npos ? text.size() : end + 1);
    }
}

IniFile::Location IniFile::find(std::string_view section, std::string_view key) const {
    // npos stands for not found.
    Location where{npos, npos, lines_.size()};
    section = trim(section);
    key = trim(key);
    size_t line = 0;
    // Lines before the first section header belong to no section and are never matched.
    for (; line < lines_.size(); ++line) {
        std::string_view name;
        if (sectionName(lines_[line], name) && equalsIgnoringCase(name, section)) break;
    }
    if (line == lines_.size()) return where;
    where.sectionLine = line;
    where.insertLine = line + 1;
    // Only the first section of that name is searched, and the first key in it.
    for (++line; line < lines_.size(); ++line) {
        std::string_view name, foundKey, value;
        if (sectionName(lines_[line], name)) break;
        // New keys go after the last line with content, ahead of blank lines before the next
        // section. For "[A]", "x=1", "", "[B]", a new key of A is inserted at index 2.
        if (!trim(lines_[line]).empty()) where.insertLine = line + 1;
        if (where.keyLine == npos && keyValue(lines_[line], foundKey, value) &&
            equalsIgnoringCase(foundKey, key))
            where.keyLine = line;
    }
    return where;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return find(section, key).keyLine != npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Location where = find(section, key);
    if (where.keyLine == npos) return std::string(defaultValue);
    std::string_view foundKey, value;
    // The result needs no test, as find() has already parsed this line as a pair.
    keyValue(lines_[where.keyLine], foundKey, value);
    return std::string(unquote(value));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const Location where = find(section, key);
    if (where.keyLine == npos) return defaultValue;
    int value = 0;
    // Going through ReadString() drops quotes, and the second trim removes blanks that stood
    // inside them, so "\" 5 \"" reads as 5. Text that is no number gives the default.
    return parseInteger(trim(ReadString(section, key, "")), value) ? value : defaultValue;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    // Refuses names that would not read back as written: "]" ends a section name, "=" splits a
    // key, and a leading "[" or ";" turns the line into a header or a comment. lines_ is unchanged
    // on this path.
    if (refused_ || section.empty() || key.empty() || breaksLines(section) || breaksLines(key) ||
        breaksLines(value) || section.find(']') != npos || key.find('=') != npos ||
        key.front() == '[' || key.front() == ';')
        return false;
    std::string line(key);
    line.append("=").append(value);
    const Location where = find(section, key);
    if (where.keyLine != npos) {
        // The whole line is replaced, so blanks around its equals sign go.
        lines_[where.keyLine] = line;
    } else if (where.sectionLine != npos) {
        lines_.insert(lines_.begin() + long(where.insertLine), line);
    } else {
        std::string header("[");
        header.append(section).append("]");
        lines_.push_back(std::move(header));
        lines_.push_back(line);
    }
    // The change stays in lines_ even when saving fails, so reads see it and a later successful
    // write stores it as well.
    return save();
}

bool IniFile::save() const {
    std::string text = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
    for (const std::string& line : lines_) text += line + lineEnd_;
    return ReplaceFileSafely(writePath_, text, kNewFileMode);
}

} // namespace platform
