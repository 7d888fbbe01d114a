#pragma once
// The rows of the recorder's message list (`CMessageListCtrl` without Qt): columns from one
// "heading,width;..." text, a copy of every row's texts, sorting by number, date or text, and
// the "message.csv" export. UI thread only.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace recorder {

class MessageListModel {
public:
    struct Column {
        std::string heading;
        int width = 0; // pixels
    };
    using Row = std::vector<std::string>;

    // The oldest rows go beyond this, so a long run cannot grow the list without bound.
    static constexpr size_t kMaxRows = 100000;

    // What a list window needs to follow the rows.
    class Observer {
    public:
        virtual void OnRowAppended(size_t row) = 0;
        virtual void OnFrontRowsRemoved(size_t count) = 0;
        // Every row may have changed (sorted, emptied).
        virtual void OnRowsReset() = 0;

    protected:
        ~Observer() = default;
    };

    // Appends a column per "heading,width" pair, pairs separated by ";". True.
    bool SetHeadings(std::string_view text);
    const std::vector<Column>& GetColumns() const { return Columns; }

    // Appends a row (texts beyond the column count are dropped, missing ones are empty) and
    // returns its index; rows are never sorted in.
    size_t AddItem(Row texts);
    void DeleteAllItems();

    // A heading click: the same column flips the order, another one sorts ascending.
    void OnColumnClick(int column);
    // Stable sort of the rows by one column.
    void Sort(int column, bool ascending);
    int GetSortColumn() const { return SortColumn; }
    bool IsAscending() const { return Ascending; }

    size_t GetItemCount() const { return Rows.size(); }
    const Row& GetRow(size_t row) const { return Rows.at(row); }
    const std::string& GetItemText(size_t row, size_t column) const {
        return Rows.at(row).at(column);
    }

    // Negative, 0 or positive: a before b in ascending order. The kind of comparison is chosen
    // by a: a number, then a date (only when b is a date too), else text.
    static int CompareItems(const std::string& a, const std::string& b);
    // Every character a decimal digit; the empty text counts as a number.
    static bool IsNumber(std::string_view text);
    static int NumberCompare(const std::string& a, const std::string& b);
    // "dd/mm/yyyy": ten characters, digits except "/" at the third and sixth place.
    static bool IsDate(std::string_view text);
    static int DateCompare(std::string_view a, std::string_view b);

    // The export: one line per row in the list's order, fields joined by "," and ended by a
    // line feed; a field holding a comma, a quote or a line break is quoted.
    std::string CsvText() const;
    // Writes CsvText by the save policy every file takes (platform ReplaceFileSafely: a link
    // stays a link, mode, owner and hard links are kept, a new file gets 0644); false (nothing
    // changed at `path`, error says why) when it cannot be written.
    bool WriteCsv(const std::string& path, std::string* error = nullptr) const;

    void SetObserver(Observer* observer) { Watcher = observer; }

private:
    std::vector<Column> Columns;
    std::deque<Row> Rows;
    int SortColumn = -1;
    bool Ascending = true;
    Observer* Watcher = nullptr;
};

} // namespace recorder
