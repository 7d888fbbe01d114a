#pragma once
// The message list of the control panel: a report view over a MessageListModel whose heading
// clicks sort the rows (an arrow marks the sort column).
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

private:
    class TableAdapter;
    MessageListModel& Rows;
    std::unique_ptr<TableAdapter> Adapter;
};

} // namespace recorder::qt
