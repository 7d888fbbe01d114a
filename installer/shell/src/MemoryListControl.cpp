/*
 * Keeps list rows in memory, numbered by position, so a deletion renumbers the rows after it.
 */
#include "installer/MemoryListControl.h"

namespace installer {

int MemoryListControl::AppendItem() {
    rows_.emplace_back();
    return int(rows_.size()) - 1;
}

void MemoryListControl::DeleteItem(int row) {
    // Has to come first, because erase itself does not check its position.
    At(row); // range check
    rows_.erase(rows_.begin() + row);
}

std::string MemoryListControl::GetItemText(int row, int column) const {
    return At(row).texts.at(size_t(column));
}

void MemoryListControl::SetItemText(int row, int column, const std::string& text) {
    At(row).texts.at(size_t(column)) = text;
}

} // namespace installer
