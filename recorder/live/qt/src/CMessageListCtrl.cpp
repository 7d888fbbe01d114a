#include "recorder/qt/CMessageListCtrl.h"

#include "recorder/qt/CSortArrowHeader.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace recorder::qt {
namespace {

constexpr int kLineCount = 2;
constexpr int kRowMargin = 1;     // above and below a row's two lines
constexpr int kTextMargin = 3;    // left and right of a text in its cell
constexpr int kMessageIndent = 6; // of the second line, so the rows stand apart
constexpr int kMessageColumn = 3;
constexpr int kTimeColumn = 2;

// "yyyy/mm/dd hh:mm:ss" shows its time of day; any other text shows whole.
QString timeOfDay(const QString& text) {
    const qsizetype space = text.lastIndexOf(' ');
    return space >= 0 ? text.mid(space + 1) : text;
}

// Rows two lines high.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kLineCount * option.fontMetrics.lineSpacing() + 2 * kRowMargin);
        return size;
    }
};

} // namespace

// Shows the rows of a MessageListModel. The row count it reports follows the observer calls,
// so the view always hears of a change before it sees it.
class CMessageListCtrl::TableAdapter final : public QAbstractTableModel,
                                             public MessageListModel::Observer {
public:
    explicit TableAdapter(MessageListModel& rows) : Rows(rows), Shown(int(rows.GetItemCount())) {
        Rows.SetObserver(this);
    }
    ~TableAdapter() override { Rows.SetObserver(nullptr); }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Shown; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(Rows.GetColumns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || size_t(index.row()) >= Rows.GetItemCount()) return {};
        if (role == Qt::DisplayRole)
            return QString::fromLocal8Bit(
                Rows.GetItemText(size_t(index.row()), size_t(index.column())).c_str());
        // The whole row, whatever the columns show of it.
        if (role == Qt::ToolTipRole) {
            QStringList fields;
            for (const std::string& field : Rows.GetRow(size_t(index.row())))
                if (!field.empty()) fields << QString::fromLocal8Bit(field.c_str());
            return fields.join(QStringLiteral("  "));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            size_t(section) >= Rows.GetColumns().size())
            return {};
        return QString::fromStdString(Rows.GetColumns()[size_t(section)].heading);
    }

    void OnRowAppended(size_t) override {
        beginInsertRows({}, Shown, Shown);
        ++Shown;
        endInsertRows();
    }
    void OnFrontRowsRemoved(size_t count) override {
        beginRemoveRows({}, 0, int(count) - 1);
        Shown -= int(count);
        endRemoveRows();
    }
    void OnRowsReset() override {
        beginResetModel();
        Shown = int(Rows.GetItemCount());
        endResetModel();
    }

private:
    MessageListModel& Rows;
    int Shown;
};

CMessageListCtrl::CMessageListCtrl(MessageListModel& rows, QWidget* parent)
    : QTreeView(parent), Rows(rows), Adapter(std::make_unique<TableAdapter>(rows)) {
    setModel(Adapter.get());
    setItemDelegate(new RowDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* heading = new CSortArrowHeader(this);
    setHeader(heading);
    // QTreeView::setHeader makes the sections clickable only when the view sorts by itself: the
    // list sorts through its model, so the heading is made clickable again here.
    heading->setSectionsClickable(true);
    heading->setSectionsMovable(false);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setStretchLastSection(false);
    // The message column's heading goes to the header's second row, as its text goes to the
    // rows' second line.
    if (Rows.GetColumns().size() > size_t(kMessageColumn)) {
        heading->SetSecondRowSection(kMessageColumn);
        setColumnHidden(kMessageColumn, true);
    }
    QObject::connect(heading, &QHeaderView::sectionClicked, this, [this, heading](int column) {
        Rows.OnColumnClick(column);
        heading->SetSortImage(Rows.GetSortColumn(), Rows.IsAscending());
        FitColumns(); // the sort column's heading makes room for its arrow
    });
    FitColumns();
}

CMessageListCtrl::~CMessageListCtrl() { setModel(nullptr); }

CSortArrowHeader* CMessageListCtrl::sortHeader() const {
    return static_cast<CSortArrowHeader*>(header());
}

// ID and time fit their widest text and their headings; the name takes the rest, never less
// than its heading. Every heading stays whole, the sort column's with its arrow.
void CMessageListCtrl::FitColumns() {
    if (Rows.GetColumns().size() <= size_t(kMessageColumn)) return;
    const CSortArrowHeader* heading = sortHeader();
    const QFontMetrics metrics(font());
    const int textRoom = 2 * kTextMargin;
    const int id = std::max(heading->HeadingWidth(0),
                            metrics.horizontalAdvance(QStringLiteral("00")) + textRoom);
    const int time = std::max(heading->HeadingWidth(kTimeColumn),
                              metrics.horizontalAdvance(QStringLiteral("00:00:00")) + textRoom);
    const int name = std::max(heading->HeadingWidth(1), viewport()->width() - id - time);
    setColumnWidth(0, id);
    setColumnWidth(1, name);
    setColumnWidth(kTimeColumn, time);
}

bool CMessageListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) FitColumns();
    return QTreeView::viewportEvent(event);
}

void CMessageListCtrl::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitColumns();
}

QRect CMessageListCtrl::CellRect(int row, int column, int line) const {
    const QRect rowRect = visualRect(model()->index(row, 0));
    const int lineHeight = fontMetrics().lineSpacing();
    const int top = rowRect.top() + kRowMargin + line * lineHeight;
    int left = columnViewportPosition(column) + kTextMargin;
    int right = columnViewportPosition(column) + columnWidth(column) - kTextMargin;
    if (line == 1) {
        left = columnViewportPosition(0) + kTextMargin + kMessageIndent;
        right = viewport()->width() - kTextMargin;
    }
    return QRect(left, top, std::max(0, right - left), lineHeight);
}

QRect CMessageListCtrl::GetMessageRect(int row) const { return CellRect(row, 0, 1); }

CMessageListCtrl::ShownRow CMessageListCtrl::GetShownRow(int row) const {
    const QFontMetrics metrics(font());
    auto text = [&](int column) { return model()->index(row, column).data().toString(); };
    auto fit = [&](const QString& shown, const QRect& room) {
        return metrics.elidedText(shown, Qt::ElideRight, room.width());
    };
    ShownRow shown;
    shown.id = fit(text(0), CellRect(row, 0, 0));
    shown.name = fit(text(1), CellRect(row, 1, 0));
    shown.time = fit(timeOfDay(text(kTimeColumn)), CellRect(row, kTimeColumn, 0));
    shown.message = fit(text(kMessageColumn), GetMessageRect(row));
    return shown;
}

// The row's background and selection, then its two lines.
void CMessageListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (Rows.GetColumns().size() <= size_t(kMessageColumn)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const int row = index.row();
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, index.parent());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter->save();
    if (selected) painter->fillRect(option.rect, palette().brush(group, QPalette::Highlight));
    painter->setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(font());
    const ShownRow shown = GetShownRow(row);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(CellRect(row, 0, 0), flags, shown.id);
    painter->drawText(CellRect(row, 1, 0), flags, shown.name);
    painter->drawText(CellRect(row, kTimeColumn, 0), flags, shown.time);
    painter->drawText(GetMessageRect(row), flags, shown.message);
    painter->restore();
}

} // namespace recorder::qt
