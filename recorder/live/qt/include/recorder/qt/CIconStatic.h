#pragma once
// The control panel's logo: paints image 0 of its own image list at (0, 0), transparent.
// The logo (90 x 30 pixels) is drawn here.
#include <QPixmap>
#include <QWidget>

namespace recorder::qt {

class CIconStatic : public QWidget {
public:
    explicit CIconStatic(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static QPixmap MakeLogo();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Images;
};

} // namespace recorder::qt
