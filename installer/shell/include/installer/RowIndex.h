#pragma once
// The view's rows by MAC text, so that applying thousands of search replies does not scan the
// list once per reply. The list stays the truth: the index is rebuilt from it whenever the
// rows may have moved (a delete, a refill that changed a MAC, a row count it did not see).
#include "installer/ListControl.h"

#include <string>
#include <unordered_map>

namespace installer {

class RowIndex {
public:
    explicit RowIndex(int macColumn) : macColumn_(macColumn) {}

    // The first row whose MAC column holds the text, or -1.
    int Find(const ListControl& list, const std::string& macText);
    // A row was appended at the end of the list with that MAC text.
    void Appended(int row, const std::string& macText);
    // The list was emptied.
    void Cleared();
    // Rows may have moved or changed their MAC text.
    void Invalidate() { valid_ = false; }

private:
    void Rebuild(const ListControl& list);

    int macColumn_;
    bool valid_ = false;
    int rows_ = 0; // the row count the index covers
    std::unordered_map<std::string, int> rowOf_;
};

} // namespace installer
