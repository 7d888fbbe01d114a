/*
 * Turns a Windows file dialog filter, names and pattern lists separated by '|', into entries and
 * writes them in Qt's form. For example "DBT Files (*.dbt)|*.dbt|All Files|*.*||" gives two
 * entries and then "DBT Files (*.dbt);;All Files (*)". The parsing helpers return views into the
 * caller's text; the entries hold their own strings.
 */
#include "platform/FileFilter.h"

namespace platform {

namespace {

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // On the last part end is npos and substr stops at the end of the text. Empty parts are
        // kept, so "a|b|" gives "a", "b" and "".
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "DBT Files (*.dbt)" -> "DBT Files": the patterns are written out again from the list.
std::string_view withoutPatternSuffix(std::string_view name) {
    name = trimmed(name);
    if (!name.empty() && name.back() == ')') {
        const std::size_t open = name.rfind('(');
        if (open != std::string_view::npos) name = trimmed(name.substr(0, open));
    }
    return name;
}

} // namespace

std::vector<FileFilterEntry> parseWindowsFilter(std::string_view filter) {
    std::vector<FileFilterEntry> entries;
    const std::vector<std::string_view> fields = splitOn(filter, '|');
    // Fields are taken in pairs; a last name without patterns is ignored.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        // Two separators in a row are the double NUL that ends the list.
        if (fields[i].empty() || fields[i + 1].empty()) break;
        FileFilterEntry entry;
        entry.name = std::string(withoutPatternSuffix(fields[i]));
        for (std::string_view pattern : splitOn(fields[i + 1], ';')) {
            pattern = trimmed(pattern);
            // In Windows "*.*" matches every name, but as a Qt wildcard it would demand a dot and
            // hide files such as "Makefile".
            if (pattern == "*.*") pattern = "*";
            if (!pattern.empty()) entry.patterns.emplace_back(pattern);
        }
        // A pattern field of only blanks and semicolons yields no entry.
        if (!entry.patterns.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

std::string qtFilterEntry(const FileFilterEntry& entry) {
    std::string text = entry.name + " (";
    for (std::size_t i = 0; i < entry.patterns.size(); ++i)
        text += (i == 0 ? "" : " ") + entry.patterns[i];
    return text + ")";
}

std::string toQtFilter(const std::vector<FileFilterEntry>& entries) {
    std::string text;
    for (const FileFilterEntry& entry : entries)
        text += (text.empty() ? "" : ";;") + qtFilterEntry(entry);
    return text;
}

} // namespace platform
