#pragma once
// The message list's header: a small arrow in the heading of the sort column, pointing up
// for ascending and down for descending, drawn with a light and a shadow line.
#include <QHeaderView>

namespace recorder::qt {

class CSortArrowHeader : public QHeaderView {
public:
    explicit CSortArrowHeader(QWidget* parent = nullptr);

    void SetSortImage(int column, bool ascending);
    int GetSortColumn() const { return SortColumn; }
    bool IsAscending() const { return Ascending; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int SortColumn = -1;
    bool Ascending = true;
};

} // namespace recorder::qt
