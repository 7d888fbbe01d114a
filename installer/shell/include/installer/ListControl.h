#pragma once
// The list control under `CFenwitView` as the view's logic sees it: rows of column texts, a
// State image, a check box and a selection. DeviceListWidget is the Qt one; MemoryListControl
// serves tests.
#include <string>
#include <vector>

namespace installer {

class ListControl {
public:
    virtual ~ListControl() = default;
    virtual int GetItemCount() const = 0;
    // Appends a row with empty texts, image 0, unchecked and unselected; returns its number.
    virtual int AppendItem() = 0;
    virtual void DeleteItem(int row) = 0;
    virtual void DeleteAllItems() = 0;
    virtual std::string GetItemText(int row, int column) const = 0;
    virtual void SetItemText(int row, int column, const std::string& text) = 0;
    virtual int GetItemImage(int row) const = 0;
    virtual void SetItemImage(int row, int image) = 0;
    virtual bool GetCheck(int row) const = 0;
    virtual void SetCheck(int row, bool checked) = 0;
    virtual bool IsSelected(int row) const = 0;
    virtual void SetSelected(int row, bool selected) = 0;
};

// The highlighted rows, in row order.
std::vector<int> SelectedRows(const ListControl& list);
// The rows whose check box is set, in row order.
std::vector<int> CheckedRows(const ListControl& list);

} // namespace installer
