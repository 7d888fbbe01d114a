/*
 * Collects the selected or checked row numbers of a list, from top to bottom.
 */
#include "installer/ListControl.h"

namespace installer {

// OnEditDelete relies on this ascending order when it walks the rows backwards.
std::vector<int> SelectedRows(const ListControl& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.IsSelected(row)) rows.push_back(row);
    return rows;
}

std::vector<int> CheckedRows(const ListControl& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetCheck(row)) rows.push_back(row);
    return rows;
}

} // namespace installer
