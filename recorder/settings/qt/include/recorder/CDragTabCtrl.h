#pragma once
// A tab strip whose tabs can be dragged onto each other: dropped on another tab, a menu offers
// "Move", "Copy", "Swap" and "Cancel"; dropped outside every tab, the dragged tab is reset. The
// four hooks do nothing here; a derived strip gives them a meaning.
#include <QTabBar>

#include <functional>

namespace recorder {

class CDragTabCtrl : public QTabBar {
public:
    enum Command {
        ID_MOVE_TAB = 1171,
        ID_COPY_TAB = 1172,
        ID_SWAP_TAB = 1173,
        ID_RESET_TAB = 1174,
        ID_CANCEL = 1175
    };
    // Shows the drop menu at a screen position and returns the command chosen, 0 when the menu
    // was closed. The default runs a QMenu; tests script it.
    using MenuChooser = std::function<int(const QPoint& screenPosition)>;

    explicit CDragTabCtrl(QWidget* parent = nullptr);

    void SetMenuChooser(MenuChooser chooser) { chooseFromMenu_ = std::move(chooser); }
    int DragSource() const { return source_; }
    int DragTarget() const { return target_; }

    // Commands 1171-1174 (OnMoveTab, OnCopyTab, OnSwapTab, OnResetTab): take the drag's source
    // and target, clear both, and run the hook. Cancel (1175) and anything else do nothing.
    void OnCommand(int command);

    virtual void ResetTab(int source);
    virtual void SwapTab(int source, int target);
    virtual void CopyTab(int source, int target);
    virtual void MoveTab(int source, int target);

protected:
    void mousePressEvent(QMouseEvent* event) override;   // OnLButtonDown
    void mouseMoveEvent(QMouseEvent* event) override;    // OnMouseMove
    void mouseReleaseEvent(QMouseEvent* event) override; // OnLButtonUp

private:
    void PostCommand(int command);
    int RunDropMenu(const QPoint& screenPosition);

    int source_ = -1;
    int target_ = -1;
    bool capturing_ = false;
    MenuChooser chooseFromMenu_;
};

} // namespace recorder
