#include "installer/RowIndex.h"

namespace installer {

int RowIndex::Find(const ListControl& list, const std::string& macText) {
    if (!valid_ || rows_ != list.GetItemCount()) Rebuild(list);
    const auto it = rowOf_.find(macText);
    if (it == rowOf_.end()) return -1;
    if (list.GetItemText(it->second, macColumn_) == macText) return it->second;
    // A text changed behind the index's back: one rebuild tells the truth.
    Rebuild(list);
    const auto again = rowOf_.find(macText);
    return again == rowOf_.end() ? -1 : again->second;
}

void RowIndex::Appended(int row, const std::string& macText) {
    if (!valid_ || row != rows_) {
        valid_ = false;
        return;
    }
    rowOf_.emplace(macText, row); // an earlier row with the same text stays the one found
    ++rows_;
}

void RowIndex::Cleared() {
    rowOf_.clear();
    rows_ = 0;
    valid_ = true;
}

void RowIndex::Rebuild(const ListControl& list) {
    rowOf_.clear();
    rows_ = list.GetItemCount();
    rowOf_.reserve(size_t(rows_));
    for (int row = 0; row < rows_; ++row) rowOf_.emplace(list.GetItemText(row, macColumn_), row);
    valid_ = true;
}

} // namespace installer
