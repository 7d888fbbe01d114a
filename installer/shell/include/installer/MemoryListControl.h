/*
 * Keeps the list's rows in a plain vector, so the view's logic can run without a window. A row's
 * number is its position in the vector, so deleting a row moves the later ones down by one.
 */
#pragma once
// A ListControl in memory, for the view's tests.
#include "installer/FenwitCommands.h"
#include "installer/ListControl.h"

#include <array>

namespace installer {

class MemoryListControl : public ListControl {
public:
    int GetItemCount() const override { return int(rows_.size()); }
    int AppendItem() override;
    void DeleteItem(int row) override;
    void DeleteAllItems() override { rows_.clear(); }
    std::string GetItemText(int row, int column) const override;
    void SetItemText(int row, int column, const std::string& text) override;
    int GetItemImage(int row) const override { return At(row).image; }
    void SetItemImage(int row, int image) override { At(row).image = image; }
    bool GetCheck(int row) const override { return At(row).checked; }
    void SetCheck(int row, bool checked) override { At(row).checked = checked; }
    bool IsSelected(int row) const override { return At(row).selected; }
    void SetSelected(int row, bool selected) override { At(row).selected = selected; }

private:
    struct Row {
        std::array<std::string, kColumnCount> texts;
        // These defaults give an appended row the state ListControl promises: image 0, unchecked
        // and unselected.
        int image = 0;
        bool checked = false;
        bool selected = false;
    };
    // The checked access throws std::out_of_range for a bad row. A negative one fails too: -1
    // becomes the largest size_t.
    Row& At(int row) { return rows_.at(size_t(row)); }
    const Row& At(int row) const { return rows_.at(size_t(row)); }

    std::vector<Row> rows_;
};

} // namespace installer
