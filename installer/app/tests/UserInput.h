#pragma once
// Input as a user gives it: windows shown and active, keys to the focused widget, mouse clicks
// on the widget under the pointer, menus opened and items picked by mouse.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace installer::test {

inline void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Clicks the button of that text (without its '&') in window.
inline void ClickButton(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().remove('&') == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Opens the menu bar's menu of that title by a click and clicks its item; texts without '&'.
// A modal dialog the item opens runs inside the click.
inline void ClickMenuItem(QMainWindow& frame, const QString& title, const QString& item) {
    QMenuBar* bar = frame.menuBar();
    for (QAction* top : bar->actions()) {
        if (top->text().remove('&') != title) continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << title.toStdString();
        for (QAction* action : menu->actions()) {
            if (action->text().remove('&') != item) continue;
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
        ADD_FAILURE() << "no item " << item.toStdString() << " in " << title.toStdString();
        return;
    }
    ADD_FAILURE() << "no menu " << title.toStdString();
}

// Double-clicks a row of the list, on the given column, as Qt delivers a user's double click:
// press, release, double-click, release (QTest::mouseDClick alone sends no press before it).
inline void DoubleClickRow(QTreeWidget& list, int row, int column) {
    const QPoint at = list.visualRect(list.model()->index(row, column)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace installer::test
