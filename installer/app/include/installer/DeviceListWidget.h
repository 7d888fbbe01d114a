#pragma once
// The list control of `CFenwitView`: a report list with a check box and a State image in front
// of every row, whole-row and multiple selection. A thin Qt window: the view's logic reads and
// writes it through ListControl and hears of clicks through the callbacks.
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

private:
    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }
    void Changed() const {
        if (onRowsChanged) onRowsChanged();
    }
};

} // namespace installer
