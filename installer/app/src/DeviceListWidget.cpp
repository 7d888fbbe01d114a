#include "installer/DeviceListWidget.h"

#include "installer/FenwitCommands.h"
#include "installer/FenwitIcons.h"

#include <QHeaderView>

namespace installer {

namespace {
constexpr int kImageRole = Qt::UserRole + 1;
}

DeviceListWidget::DeviceListWidget(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(kColumnCount);
    QStringList titles;
    for (const ColumnEntry& column : ViewColumns()) titles << QString::fromUtf8(column.title.data(), qsizetype(column.title.size()));
    setHeaderLabels(titles);
    for (int column = 0; column < kColumnCount; ++column) setColumnWidth(column, ViewColumns()[size_t(column)].width);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (onDoubleClick) onDoubleClick();
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (onRightClick) onRightClick(viewport()->mapToGlobal(pos));
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { Changed(); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == kColumnState) Changed();
    });
}

int DeviceListWidget::AppendItem() {
    auto* item = new QTreeWidgetItem(this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kColumnState, Qt::Unchecked);
    SetItemImage(topLevelItemCount() - 1, 0);
    return topLevelItemCount() - 1;
}

void DeviceListWidget::DeleteItem(int row) { delete takeTopLevelItem(row); }

std::string DeviceListWidget::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->text(column).toStdString() : std::string();
}

void DeviceListWidget::SetItemText(int row, int column, const std::string& text) {
    if (QTreeWidgetItem* item = Row(row)) item->setText(column, QString::fromStdString(text));
}

int DeviceListWidget::GetItemImage(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(kColumnState, kImageRole).toInt() : 0;
}

void DeviceListWidget::SetItemImage(int row, int image) {
    QTreeWidgetItem* item = Row(row);
    if (!item) return;
    item->setData(kColumnState, kImageRole, image);
    item->setIcon(kColumnState, StateIcon(image));
}

bool DeviceListWidget::GetCheck(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item && item->checkState(kColumnState) == Qt::Checked;
}

void DeviceListWidget::SetCheck(int row, bool checked) {
    if (QTreeWidgetItem* item = Row(row)) item->setCheckState(kColumnState, checked ? Qt::Checked : Qt::Unchecked);
}

bool DeviceListWidget::IsSelected(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
}

void DeviceListWidget::SetSelected(int row, bool selected) {
    if (QTreeWidgetItem* item = Row(row)) item->setSelected(selected);
}

} // namespace installer
