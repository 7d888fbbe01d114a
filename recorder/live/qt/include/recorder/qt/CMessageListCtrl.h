#pragma once
// The message list of the control panel: a report view over a MessageListModel whose heading
// clicks sort the rows (an arrow marks the sort column).
//
// The panel is narrower than the classic columns ("ID,20;CH,54;Time,115;Message,192"): one line
// of ID, name, date and time and message needs about 340 pixels, the panel gives the list about
// 190. So each row takes two lines: the ID, the name and the time of day in their columns on
// the first, the message across the row on the second, a little indented; the header has the
// same two rows (ID, CH and Time over Message, each a heading to click). The columns fit the
// list (no sideways scrolling): the headings stay whole, ID and time fit their text, the name
// gets what is left and is cut with "..." only when longer. The tooltip of a row shows the whole
// row with its date; "Save as..." writes every field whole.
#include "recorder/MessageListModel.h"

#include <QTreeView>

#include <memory>

namespace recorder::qt {

class CSortArrowHeader;

class CMessageListCtrl : public QTreeView {
public:
    // The model must outlive the list.
    explicit CMessageListCtrl(MessageListModel& rows, QWidget* parent = nullptr);
    ~CMessageListCtrl() override;

    MessageListModel& rows() { return Rows; }
    CSortArrowHeader* sortHeader() const;

    // What a row shows: the first line's texts by column (the message column's is empty) and
    // the message of the second line, as drawn (cut with "..." where the room is short).
    struct ShownRow {
        QString id, name, time, message;
    };
    ShownRow GetShownRow(int row) const;
    // Where the second line's message goes, in viewport coordinates.
    QRect GetMessageRect(int row) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TableAdapter;
    void FitColumns();
    QRect CellRect(int row, int column, int line) const;

    MessageListModel& Rows;
    std::unique_ptr<TableAdapter> Adapter;
};

} // namespace recorder::qt
