#include "recorder/qt/CMessageListCtrl.h"

#include "recorder/qt/CSortArrowHeader.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace recorder::qt {

// Shows the rows of a MessageListModel. The row count it reports follows the observer calls,
// so the view always hears of a change before it sees it.
class CMessageListCtrl::TableAdapter final : public QAbstractTableModel, public MessageListModel::Observer {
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
        if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= Rows.GetItemCount()) return {};
        return QString::fromLocal8Bit(Rows.GetItemText(size_t(index.row()), size_t(index.column())).c_str());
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
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* heading = new CSortArrowHeader(this);
    setHeader(heading);
    heading->setStretchLastSection(false);
    for (size_t c = 0; c < Rows.GetColumns().size(); ++c) setColumnWidth(int(c), Rows.GetColumns()[c].width);
    QObject::connect(heading, &QHeaderView::sectionClicked, this, [this, heading](int column) {
        Rows.OnColumnClick(column);
        heading->SetSortImage(Rows.GetSortColumn(), Rows.IsAscending());
    });
}

CMessageListCtrl::~CMessageListCtrl() { setModel(nullptr); }

CSortArrowHeader* CMessageListCtrl::sortHeader() const { return static_cast<CSortArrowHeader*>(header()); }

} // namespace recorder::qt
