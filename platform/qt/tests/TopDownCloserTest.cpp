// The way a stop signal ends a program's windows: a pop-up menu first, then the modal dialogs
// over the main window from the top, each rejected, then the main window, one per tick; a
// dialog that opens meanwhile is ended too.
#include "platform/TopDownCloser.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TopDownCloser, EndsTheMenuAndTheDialogsFromTheTopThenTheMainWindow) {
    QWidget main;
    main.show();
    std::vector<std::string> ended;
    platform::TopDownCloser closer(main, [&] {
        if (!main.isVisible()) return;
        ended.push_back("main");
        main.close();
    });
    QDialog outer(&main);
    QDialog inner(&outer);
    QMenu menu(&inner);
    menu.addAction(QStringLiteral("item"));
    int outerResult = -1, innerResult = -1;
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] {
            QTimer::singleShot(0, &menu, [&] { closer.Start(); });
            menu.exec(QPoint(10, 10));
            ended.push_back("menu");
        });
        innerResult = inner.exec();
        ended.push_back("inner");
        // Opened while ending: taken on a later tick.
        QDialog late(&outer);
        late.exec();
        ended.push_back("late");
    });
    outerResult = outer.exec();
    ended.push_back("outer");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 10000));
    EXPECT_EQ(ended, (std::vector<std::string>{"menu", "inner", "late", "outer", "main"}));
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Rejected);
    EXPECT_TRUE(closer.Started());
}
