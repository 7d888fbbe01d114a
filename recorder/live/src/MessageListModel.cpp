/*
 * Holds the message log as rows of text under columns parsed from a heading string, and tells an
 * attached watcher when rows are added, removed or reordered. AddItem fits each row to the column
 * count, which lets Sort index cells without a check, so the headings must be set before rows are
 * added. Sorting judges from the text itself whether cells are numbers, dates or plain text, and
 * the CSV output follows the current row order.
 */
#include "recorder/MessageListModel.h"

#include "platform/ReplaceFileSafely.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace recorder {
namespace {

// atoi without its undefined overflow: the value clamped to int.
int textToInt(const std::string& text) {
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Text without leading digits gives 0, and 3000000000 becomes INT_MAX.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int threeWay(long long a, long long b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool needsQuotes(const std::string& field) {
    return field.find_first_of(",\"\r\n") != std::string::npos;
}

void appendCsvField(std::string& line, const std::string& field) {
    if (!needsQuotes(field)) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        // A quote inside a quoted field is doubled: a"b,c is written as "a""b,c".
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

} // namespace

// Parses "heading,width;heading,width": "No,40;Name,120" gives No with width 40 and Name with
// width 120. A tail without a comma is ignored, and a second call appends to the columns already
// there.
bool MessageListModel::SetHeadings(std::string_view text) {
    size_t p = 0;
    for (;;) {
        size_t comma = text.find(',', p);
        if (comma == std::string_view::npos) return true;
        Column column;
        column.heading = std::string(text.substr(p, comma - p));
        p = comma + 1;
        size_t semicolon = text.find(';', p);
        if (semicolon == std::string_view::npos) semicolon = text.size();
        column.width = textToInt(std::string(text.substr(p, semicolon - p)));
        p = std::min(semicolon + 1, text.size());
        Columns.push_back(std::move(column));
    }
}

size_t MessageListModel::AddItem(Row texts) {
    texts.resize(Columns.size());
    if (Rows.size() >= kMaxRows) {
        // At exactly kMaxRows rows this is 1, making room for the new row; indexes a caller kept
        // from earlier then move down by that amount.
        size_t excess = Rows.size() - kMaxRows + 1;
        Rows.erase(Rows.begin(), Rows.begin() + std::ptrdiff_t(excess));
        if (Watcher) Watcher->OnFrontRowsRemoved(excess);
    }
    // The new row goes to the end whatever sort is in force; it takes its sorted place only at the
    // next Sort.
    Rows.push_back(std::move(texts));
    if (Watcher) Watcher->OnRowAppended(Rows.size() - 1);
    return Rows.size() - 1;
}

void MessageListModel::DeleteAllItems() {
    Rows.clear();
    if (Watcher) Watcher->OnRowsReset();
}

void MessageListModel::OnColumnClick(int column) {
    bool ascending = column == SortColumn ? !Ascending : true;
    Sort(column, ascending);
}

void MessageListModel::Sort(int column, bool ascending) {
    SortColumn = column;
    Ascending = ascending;
    if (column >= 0 && size_t(column) < Columns.size()) {
        const size_t c = size_t(column);
        std::stable_sort(Rows.begin(), Rows.end(), [c, ascending](const Row& x, const Row& y) {
            // Descending order swaps the operands instead of reversing the result, so equal rows
            // keep their order both ways.
            return ascending ? CompareItems(x[c], y[c]) < 0 : CompareItems(y[c], x[c]) < 0;
        });
    }
    if (Watcher) Watcher->OnRowsReset();
}

bool MessageListModel::IsNumber(std::string_view text) {
    // Empty text passes and counts as 0 in NumberCompare; a sign or a space makes the text no
    // number.
    return std::all_of(text.begin(), text.end(), isDigit);
}

int MessageListModel::NumberCompare(const std::string& a, const std::string& b) {
    return threeWay(textToInt(a), textToInt(b));
}

// Checks the form only: 99/99/9999 passes.
bool MessageListModel::IsDate(std::string_view text) {
    if (text.size() != 10) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool slot = i == 2 || i == 5;
        if (slot ? text[i] != '/' : !isDigit(text[i])) return false;
    }
    return true;
}

int MessageListModel::DateCompare(std::string_view a, std::string_view b) {
    // Year, then month, then day: "dd/mm/yyyy".
    constexpr std::pair<size_t, size_t> kParts[] = {{6, 4}, {3, 2}, {0, 2}};
    for (auto [start, length] : kParts) {
        // For 05/03/2024 against 28/02/2024 the years tie, month 3 beats 2 and the result is 1;
        // the days are not looked at.
        int difference = threeWay(textToInt(std::string(a.substr(start, length))),
                                  textToInt(std::string(b.substr(start, length))));
        if (difference != 0) return difference;
    }
    return 0;
}

int MessageListModel::CompareItems(const std::string& a, const std::string& b) {
    if (IsNumber(a)) return NumberCompare(a, b);
    // Dates compare only with dates; a date against anything else compares as text.
    if (IsDate(a) && IsDate(b)) return DateCompare(a, b);
    // The order of plain text depends on the collation locale of the process.
    int order = std::strcoll(a.c_str(), b.c_str());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string MessageListModel::CsvText() const {
    std::string text;
    for (const Row& row : Rows) {
        std::string line;
        for (const std::string& field : row) {
            appendCsvField(line, field);
            line += ',';
        }
        // The last comma becomes the line feed; a row without columns gives an empty line.
        if (line.empty())
            line.push_back('\n');
        else
            line.back() = '\n';
        text += line;
    }
    return text;
}

bool MessageListModel::WriteCsv(const std::string& path, std::string* error) const {
    return platform::ReplaceFileSafely(path, CsvText(), platform::kNewFileMode, error);
}

} // namespace recorder
