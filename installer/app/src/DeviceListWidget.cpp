/*
 * Shows the devices as a flat table on a tree widget and gives access to rows by index: cell
 * texts, check box, state image and selection. User actions go out through the onDoubleClick and
 * onRightClick callbacks, which may be unset; selection and State column changes go through
 * Changed(). Column widths are computed from the widest text each column can hold, not from the
 * rows present, and again when font or style changes.
 */
#include "installer/DeviceListWidget.h"

#include "installer/FenwitCommands.h"
#include "installer/FenwitIcons.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace installer {

namespace {
// The image number is stored under its own role beside the icon, as an icon cannot be turned back
// into its number.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kStateImageSize = 16;

// The character of set that is widest in the font, so a text built of it is the widest that
// column can show (digits and hex digits are not equally wide in every font).
QChar widestOf(const QFontMetrics& metrics, const QString& set) {
    return *std::max_element(set.begin(), set.end(), [&](QChar a, QChar b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

// The widest texts each column can hold: sub-items 1 (model) to 9 (port).
std::vector<QString> widestTexts(int column, const QFontMetrics& metrics) {
    const QChar digit = widestOf(metrics, "0123456789");
    const QChar hex = widestOf(metrics, "0123456789abcdef");
    const QString octet(3, digit);
    switch (column) {
    case kColumnModel: {
        std::vector<QString> names;
        // Collects every model name by asking with all 16 values of the upper half of the last MAC
        // byte, the other bytes being 0; nibble 3, for one, gives 0x30.
        for (int nibble = 0; nibble < 16; ++nibble) {
            const std::string_view name =
                ModelNameOf(MacBytes{0, 0, 0, 0, 0, uint8_t(nibble << 4)});
            names.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        return names;
    }
    // Six pairs joined by five dashes, 17 characters in all.
    case kColumnMac: return {QStringList(6, QString(2, hex)).join('-')};
    case kColumnHttpPort: return {QString(5, digit)};
    case kColumnState: return {QString()};
    default: // the six addresses
        return {QStringList(4, octet).join('.'), "255.255.255.255"};
    }
}
} // namespace

DeviceListWidget::DeviceListWidget(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(kColumnCount);
    QStringList titles;
    for (const ColumnEntry& column : ViewColumns())
        titles << QString::fromUtf8(column.title.data(), qsizetype(column.title.size()));
    setHeaderLabels(titles);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    // With no branch marks and no expanding, the tree looks like a plain list.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(kStateImageSize, kStateImageSize));
    FitColumnsToText();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (onDoubleClick) onDoubleClick();
    });
    // A scroll area reports this position in viewport coordinates, so the viewport must do the
    // mapping; the widget itself would be off by the header's height.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (onRightClick) onRightClick(viewport()->mapToGlobal(pos));
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { Changed(); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // The check box and the image number both live in the State column; texts set in other
        // columns are not reported.
        if (column == kColumnState) Changed();
    });
}

// The cell's width as the item delegate lays it out: text margins, and for the State column
// the check box and the image in front.
int DeviceListWidget::CellWidth(int column, const QString& text) const {
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.decorationSize = iconSize();
    if (column == kColumnState) {
        option.features |=
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        option.icon = StateIcon(1);
    }
    // The style gets the same kind of option as for painting a cell, so its own margins and check
    // box size are counted.
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), viewport()).width();
}

void DeviceListWidget::FitColumnsToText() {
    constexpr int kSlack = 4; // a little air after the widest text
    for (int column = 0; column < kColumnCount; ++column) {
        // The table's width and the header's need are the lower bounds; the texts can only widen a
        // column.
        int width =
            std::max(ViewColumns()[size_t(column)].width, header()->sectionSizeHint(column));
        for (const QString& text : widestTexts(column, fontMetrics()))
            width = std::max(width, CellWidth(column, text) + kSlack);
        setColumnWidth(column, width);
    }
}

int DeviceListWidget::FullWidth() const {
    // All columns, the frame on both sides and room for the vertical scroll bar, so that no
    // horizontal scrolling is needed.
    return header()->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void DeviceListWidget::changeEvent(QEvent* event) {
    // The base class handles the event before the columns are measured again.
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitColumnsToText();
}

int DeviceListWidget::AppendItem() {
    // Giving the tree as parent already appends the item, so its row is the count less one.
    auto* item = new QTreeWidgetItem(this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A tree item draws a check box only once a check state has been set, so even an unchecked row
    // needs this.
    item->setCheckState(kColumnState, Qt::Unchecked);
    SetItemImage(topLevelItemCount() - 1, 0);
    return topLevelItemCount() - 1;
}

// takeTopLevelItem hands ownership to the caller, hence the delete; for a row out of range it
// returns null, and deleting null does nothing.
void DeviceListWidget::DeleteItem(int row) { delete takeTopLevelItem(row); }

std::string DeviceListWidget::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    // When Row() finds no item the getters answer with an empty text, 0 or false, and the setters
    // do nothing.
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
    // Number and icon are set together, so GetItemImage always matches the picture shown.
    item->setData(kColumnState, kImageRole, image);
    item->setIcon(kColumnState, StateIcon(image));
}

bool DeviceListWidget::GetCheck(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item && item->checkState(kColumnState) == Qt::Checked;
}

void DeviceListWidget::SetCheck(int row, bool checked) {
    if (QTreeWidgetItem* item = Row(row))
        item->setCheckState(kColumnState, checked ? Qt::Checked : Qt::Unchecked);
}

bool DeviceListWidget::IsSelected(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
}

void DeviceListWidget::SetSelected(int row, bool selected) {
    if (QTreeWidgetItem* item = Row(row)) item->setSelected(selected);
}

} // namespace installer
