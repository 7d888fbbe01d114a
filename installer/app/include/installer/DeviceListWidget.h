#pragma once
// The list control of `CFenwitView`: a report list with a check box and a State image in front
// of every row, whole-row and multiple selection. A thin Qt window: the view's logic reads and
// writes it through ListControl and hears of clicks through the callbacks. Each column is as wide
// as the widest text it can hold in the current font (a full address, a MAC, the longest model
// name, its title), never narrower than its width in the column table.
#include "installer/ListControl.h"

#include <QTreeWidget>

#include <functional>

namespace installer {

class DeviceListWidget : public QTreeWidget, public ListControl {
public:
    explicit DeviceListWidget(QWidget* parent = nullptr);

    std::function<void()> onDoubleClick;
    std::function<void(const QPoint& globalPos)> onRightClick;
    // The selection or a check box changed.
    std::function<void()> onRowsChanged;

    int GetItemCount() const override { return topLevelItemCount(); }
    int AppendItem() override;
    void DeleteItem(int row) override;
    void DeleteAllItems() override { clear(); }
    std::string GetItemText(int row, int column) const override;
    void SetItemText(int row, int column, const std::string& text) override;
    int GetItemImage(int row) const override;
    void SetItemImage(int row, int image) override;
    bool GetCheck(int row) const override;
    void SetCheck(int row, bool checked) override;
    bool IsSelected(int row) const override;
    void SetSelected(int row, bool selected) override;

    // Sets every column to the width its widest possible text needs (done again when the font
    // or style changes).
    void FitColumnsToText();
    // The sum of the column widths and the frame: the width that shows every column.
    int FullWidth() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    int CellWidth(int column, const QString& text) const;
    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }
    void Changed() const {
        if (onRowsChanged) onRowsChanged();
    }
};

} // namespace installer
