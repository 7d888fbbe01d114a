#pragma once
// The message list's header: a small arrow in the heading of the sort column, pointing up
// for ascending and down for descending, drawn with a light and a shadow line. One section may
// go to a second row under the others, across the whole width (the message list's rows show
// that column on their second line); a click there is that section's click.
#include <QHeaderView>

namespace recorder::qt {

class CSortArrowHeader : public QHeaderView {
public:
    explicit CSortArrowHeader(QWidget* parent = nullptr);

    void SetSortImage(int column, bool ascending);
    int GetSortColumn() const { return SortColumn; }
    bool IsAscending() const { return Ascending; }

    // The section shown in the second row (hidden in the first); -1 for one row only.
    void SetSecondRowSection(int logicalIndex);
    int GetSecondRowSection() const { return SecondRow; }
    // The second row's rectangle (empty with one row only).
    QRect GetSecondRowRect() const;
    // The width a section's heading needs, with room for the sort arrow.
    int HeadingWidth(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int RowHeight() const;
    void PaintArrow(QPainter* painter, const QRect& rect) const;

    int SortColumn = -1;
    bool Ascending = true;
    int SecondRow = -1;
    bool PressedSecondRow = false;
};

} // namespace recorder::qt
