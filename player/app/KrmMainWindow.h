#pragma once
// The player's main window: a thin Qt face of TKRMMainForm. It forwards mouse, key, show,
// resize and close events to the form's handlers and shows what the form holds: the skin
// background, the video picture FormPaint drew, the captions, the progress bar and the
// export bar, placed where the skin's layout puts them. The mouse outside the video area
// goes to the skin's buttons (PaintBoxMain); the video area has the full-screen menu.
#include <QWidget>

#include <player/TKRMMainForm.h>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QFrame;

class KrmMainWindow final : public QWidget, public player::WindowGrabber {
public:
    explicit KrmMainWindow(player::TKRMMainForm& form);

    // What the window shows, for the snapshot and the print.
    platform::BgrImage GrabVideoPanel(int width, int height) override;
    platform::BgrImage GrabWindow() override;

    // The items "Switch to Fullscreen" and "Switch to Menu" of the video area's menu.
    void fullScreen();
    void leaveFullScreen();

    // Where PaintBoxImage lies in the window.
    QRect videoRect() const { return video_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void refreshControls();
    bool inVideo(const QPoint& point) const { return video_.contains(point); }
    // The skin's move at the point, or its leave when PaintBoxMain is not under it.
    void pointerAt(const QPoint& point);
    // FormShow (the command line's recording), once.
    void openStartupRecording();
    static constexpr int kStartupOpenAtLatestMs = 500;

    player::TKRMMainForm& form_;
    QRect video_;
    QLabel* speed_;
    QLabel* date_;
    QLabel* time_;
    QLabel* type_;
    QProgressBar* progress_;
    QFrame* shape1_;
    QPlainTextEdit* memoInfo_;
    bool shown_ = false;
    bool startupOpened_ = false;
    bool pressInVideo_ = false;
    bool pressOnSkin_ = false;
    bool doubleClickOnSkin_ = false; // the release of a double click's second press is due
    bool leftDuringClick_ = false;   // the window was left while a skin click ran (a dialog)
    QRect beforeFullScreen_;         // the window's geometry before full screen
};

// Grabs for a form made before its window: they reach the window once it is set.
class WindowGrabs final : public player::WindowGrabber {
public:
    KrmMainWindow* window = nullptr;
    platform::BgrImage GrabVideoPanel(int width, int height) override {
        return window ? window->GrabVideoPanel(width, height) : platform::BgrImage{};
    }
    platform::BgrImage GrabWindow() override {
        return window ? window->GrabWindow() : platform::BgrImage{};
    }
};
