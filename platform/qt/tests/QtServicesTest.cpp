/*
 * Runs the Qt message box, file chooser, printer, URL opener and clipboard. A modal dialog blocks
 * the call that opens it, so the test first queues a zero timer; that fires inside the dialog's
 * own event loop, finds the dialog through activeModalWidget and answers it. The file chooser is
 * only configured, not shown, and the URL opener hands its addresses to a lambda.
 */
#include "platform/QtClipboard.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"
#include "platform/QtPrinter.h"
#include "platform/QtUrlOpener.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
// Presses the default button of the next modal box once it shows.
void pressDefaultButtonSoon() {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) box->defaultButton()->click();
    });
}
} // namespace

TEST(QtMessageBox, ShowsCaptionTextAndButtonsAndReturnsTheButton) {
    QtMessageBox boxes;
    QString caption, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        // No is not the default here, so IDNO can only come from this click.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(boxes.show({"Confirm", "Are you want play previous file ?", MB_YESNO}), IDNO);
    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(text, "Are you want play previous file ?");
    pressDefaultButtonSoon();
    EXPECT_EQ(boxes.show({"Confirm", "x", MB_YESNO | MB_ICONQUESTION}), IDYES);
    pressDefaultButtonSoon();
    EXPECT_EQ(boxes.show({"Warning", "No Default Printer!", MB_OK | MB_ICONWARNING}), IDOK);
}

// The replace question: Enter and Escape both keep the old file.
TEST(QtMessageBox, TheSecondButtonCanBeTheDefaultAndEscapeAnswersNo) {
    QtMessageBox boxes;
    const MessageBoxRequest question{"Confirm Save As", "SHOT.jpg already exists.",
                                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2};
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
            QTest::keyClick(box, key);
        });
        EXPECT_EQ(boxes.show(question), IDNO) << key;
    }
}

TEST(QtFileChooser, ConvertsTheRequestAndReportsTheChoice) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    // Label and pattern alternate between bars and a double bar ends the list, so this holds two
    // filters.
    request.filter = "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||";
    // Counts from 1, so 2 is All Files; resultOf gives the same 2 back.
    request.filterIndex = 2;
    request.defaultExtension = "avi";
    request.fileName = "chl01";
    request.overwritePrompt = true;
    QFileDialog dialog;
    QtFileChooser::configure(dialog, request);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // The pattern *.* comes out as *, since as a plain wildcard *.* matches only names with a dot.
    EXPECT_EQ(dialog.nameFilters(), QStringList({"AVI Files (*.avi)", "All Files (*)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "All Files (*)");
    EXPECT_EQ(dialog.defaultSuffix(), "avi");
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(QtFileChooser::resultOf(dialog).filterIndex, 2);
}

TEST(QtPrinter, PrintsAPictureOnALandscapePdfPage) {
    QTemporaryDir folder;
    const QString path = folder.filePath("print.pdf");
    std::vector<std::uint8_t> bits(dibStride(64) * 48, 0x80);
    QtPrinter printer;
    printer.setPdfOutput(path.toStdString());
    EXPECT_TRUE(printer.hasDefaultPrinter());
    // No timer answers a dialog here, so with a PDF path set this has to return by itself.
    EXPECT_TRUE(printer.runPrintDialog());
    ASSERT_TRUE(printer.printLandscape({bits.data(), bits.size(), 64, 48, dibStride(64)}));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // A landscape page is wider than high: the media box of A4 or Letter turned.
    const bool landscape = content.contains("/MediaBox [0 0 842.000000 595.000000]") ||
                           content.contains("/MediaBox [0 0 792.000000 612.000000]");
    // A failure prints the 40 bytes from the media box on. Its sizes are in points of 1/72 inch:
    // turned A4 is 297 mm wide, about 842.
    EXPECT_TRUE(landscape) << content.mid(content.indexOf("/MediaBox"), 40).toStdString();
    // The size given is 10 bytes, far less than 48 rows need, so the call has to fail.
    EXPECT_FALSE(printer.printLandscape({bits.data(), 10, 64, 48, dibStride(64)}));
}

TEST(QtPrinter, AFileChosenInThePrintDialogCountsAsThePrinter) {
    // With a default printer the first check below could not hold, as it expects none before the
    // dialog.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    QtPrinter printer;
    EXPECT_FALSE(printer.hasDefaultPrinter());
    // Without printers the dialog offers printing to a PDF file; the user accepts it.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    ASSERT_TRUE(printer.runPrintDialog());
    EXPECT_TRUE(printer.hasDefaultPrinter());
}

TEST(QtUrlOpener, PassesOnlyWebAddressesToTheDesktop) {
    std::vector<QUrl> opened;
    // Returns true for whatever it gets, so a false below comes from the opener's own check. The
    // vector is declared first because the lambda refers to it for as long as the opener lives.
    QtUrlOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(opener.openUrl("http://192.168.1.10:8080/"));
    EXPECT_TRUE(opener.openUrl("https://cam.local/"));
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    // The scheme would pass here; the blank in the path is what has to get it turned down.
    EXPECT_FALSE(opener.openUrl("http://h/a b"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].host(), "192.168.1.10");
    EXPECT_EQ(opened[0].port(), 8080);
}

TEST(QtClipboard, KeepsTextAndAPrivateBinaryBlock) {
    QtClipboard clipboard;
    const std::string text = "DVR_MACHINE_PROPERTY\r\nIP Address:10.0.0.5\r\n";
    ASSERT_TRUE(clipboard.setText(text));
    const ClipboardRead readText = clipboard.getText();
    EXPECT_EQ(readText.status, ClipboardStatus::Ok);
    EXPECT_EQ(readText.data, text);

    const std::string mime = "application/x-test-device-records";
    // The length is given because the block holds zero bytes: without it the string would end
    // after the first byte. 0xff is not valid UTF-8, so a trip through text would change the
    // block.
    const std::string block("\x01\x00\x00\x00\xff\x00\x7f", 7);
    ASSERT_TRUE(clipboard.setData(mime, block));
    EXPECT_TRUE(clipboard.hasData(mime));
    EXPECT_EQ(clipboard.getData(mime).data, block);
    EXPECT_EQ(clipboard.getData("application/x-other").status, ClipboardStatus::NoData);
    // Setting data replaces the whole clipboard, so the earlier text is gone.
    EXPECT_EQ(clipboard.getText().status, ClipboardStatus::NoData);
}
