/*
 * Tests the services around the user interface: file filters, message boxes, file choosers, the
 * clipboard, opening of web addresses, and dialog units. Scripted and fake versions stand in for
 * the user and the desktop: a test sets the answers beforehand, runs the code, and then reads what
 * was recorded. Filter parsing, default buttons, address checks and unit conversion are tested as
 * tables of input and expected output.
 */
#include "platform/ConfirmReplace.h"
#include "platform/DialogUnits.h"
#include "platform/FakeClipboard.h"
#include "platform/FakeUrlOpener.h"
#include "platform/FileFilter.h"
#include "platform/MemoryFileSystem.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FileFilter, WindowsFiltersBecomeQtFilters) {
    struct Row {
        const char* windows;
        const char* qt;
    };
    // The patterns written inside a Windows name are not repeated, semicolons become spaces, and
    // *.* becomes *, since in Qt *.* would miss names without a dot.
    const Row rows[] = {
        {"DBT Files (*.dbt)|*.dbt|All Files (*.*)|*.*||", "DBT Files (*.dbt);;All Files (*)"},
        {"DVR files |*.dvr;*.mpg;*.mpeg;*.dat", "DVR files (*.dvr *.mpg *.mpeg *.dat)"},
        {"Setting Files (*.rsf)|*.rsf|All Files|*.*||", "Setting Files (*.rsf);;All Files (*)"},
        {"CVS Files (*.csv)|*.csv|All Files (*.*)|*.*||", "CVS Files (*.csv);;All Files (*)"},
        {"JPEG file |*.jpg", "JPEG file (*.jpg)"},
        {"A|*.a||B|*.b|", "A (*.a)"}, // an empty name ends the list
        {"NoPatterns||Next|*.n", ""}, // an empty pattern list ends it too
        {"Odd", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toQtFilter(parseWindowsFilter(row.windows)), row.qt) << row.windows;
}

TEST(ScriptedMessageBox, AnswersFromTheScriptThenWithTheDefaultButton) {
    ScriptedMessageBox box;
    // The answer serves one call; the second box, with no script left, gets the default button.
    box.setNextAnswer(IDNO);
    EXPECT_EQ(box.show({"Confirm", "Are you want play previous file ?", MB_YESNO}), IDNO);
    // The icon bits share the style value with the button type and must not affect the answer.
    EXPECT_EQ(box.show({"Confirm", "again", MB_YESNO | MB_ICONQUESTION}), IDYES);
    EXPECT_EQ(box.show({"Warning", "No open file!!", MB_OK}), IDOK);
    // Beeps are recorded apart from boxes, so the count of shown boxes stays at 3.
    box.beep(MB_ICONWARNING);
    ASSERT_EQ(box.shown.size(), 3u);
    EXPECT_EQ(box.shown[2].caption, "Warning");
    EXPECT_EQ(box.shown[2].text, "No open file!!");
    EXPECT_EQ(box.beeps.size(), 1u);
}

TEST(MessageBoxService, TheSecondButtonIsTheDefaultWhenTheStyleSaysSo) {
    // The style packs button type, icon and default position into one number. A second default
    // counts only where a second button exists, so MB_OK still gives IDOK.
    const std::pair<std::uint32_t, int> rows[] = {
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // one button only
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDNO},
    };
    for (const auto& [style, button] : rows) EXPECT_EQ(defaultButton(style), button) << style;
}

// Only an existing file is asked about, by its name, and only Yes lets the save replace it.
TEST(ConfirmReplace, AsksAboutAnExistingFileOnlyAndNoIsTheDefault) {
    MemoryFileSystem files;
    files.setContents("/pictures/SHOT.jpg", {1, 2, 3});
    struct Row {
        const char* path;
        std::optional<int> answer; // none: the user pressed Enter
        bool asked;
        bool replace;
    };
    const Row rows[] = {
        {"/pictures/NEW.jpg", std::nullopt, false, true},
        {"/pictures/SHOT.jpg", IDYES, true, true},
        {"/pictures/SHOT.jpg", IDNO, true, false},
        {"/pictures/SHOT.jpg", std::nullopt, true, false},
        {"/pictures/shot.jpg", std::nullopt, false, true}, // another file on this file system
    };
    for (const Row& row : rows) {
        // A new box for each row keeps the count of questions and any unused answer from reaching
        // the next row.
        ScriptedMessageBox messages;
        if (row.answer) messages.setNextAnswer(*row.answer);
        EXPECT_EQ(confirmReplace(files, messages, "Confirm Save As", row.path), row.replace)
            << row.path;
        ASSERT_EQ(messages.shown.size(), row.asked ? 1u : 0u) << row.path;
        if (!row.asked) continue;
        EXPECT_EQ(messages.shown[0].caption, "Confirm Save As");
        EXPECT_EQ(messages.shown[0].text,
                  std::string(row.path) + " already exists.\nDo you want to replace it?");
        // Compares only the button type, because the style also carries other bits such as the
        // default button.
        EXPECT_EQ(messages.shown[0].style & MB_TYPEMASK, MB_YESNO);
    }
    // Asking changes nothing: even after a Yes the old contents are intact, and writing is left to
    // the caller.
    EXPECT_EQ(files.contents("/pictures/SHOT.jpg"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ScriptedFileChooser, RecordsRequestsAndCancelsWhenUnscripted) {
    ScriptedFileChooser chooser;
    chooser.setNextPath("/tmp/chl01.dbt", 2);
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.fileName = "chl01";
    request.defaultExtension = "dbt";
    const auto first = chooser.choose(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, "/tmp/chl01.dbt");
    EXPECT_EQ(first->filterIndex, 2);
    // The scripted path was used up by the first call, so this one behaves as if the user had
    // cancelled; it is still recorded.
    EXPECT_FALSE(chooser.choose(request));
    EXPECT_EQ(chooser.requests.size(), 2u);
}

TEST(FakeClipboard, KeepsOneOwnerAtATimeAndCanBeUnavailable) {
    FakeClipboard clipboard;
    // The length is given because the block contains zero bytes; without it the string would end
    // after the first byte.
    const std::string block("\x02\x00\x00\x00", 4);
    EXPECT_EQ(clipboard.getText().status, ClipboardStatus::NoData);
    EXPECT_TRUE(clipboard.setText("DVR_MACHINE_PROPERTY\r\n"));
    EXPECT_EQ(clipboard.getText().data, "DVR_MACHINE_PROPERTY\r\n");
    EXPECT_TRUE(clipboard.setData("application/x-test-devices", block));
    // Setting data of another type replaces the whole contents, so the earlier text is gone.
    EXPECT_EQ(clipboard.getText().status, ClipboardStatus::NoData);
    EXPECT_EQ(clipboard.getData("application/x-test-devices").data, block);
    clipboard.setUnavailable(true);
    // Unavailable is told apart from NoData, so a caller can distinguish a clipboard it cannot
    // reach from one without text.
    EXPECT_EQ(clipboard.getText().status, ClipboardStatus::Unavailable);
    EXPECT_FALSE(clipboard.hasData("application/x-test-devices"));
}

TEST(UrlOpener, OnlyWebAddressesAreOpened) {
    struct Row {
        const char* url;
        bool web;
    };
    // The scheme is matched without regard to case. A space or line break refuses the whole
    // address, even behind a valid start.
    const Row rows[] = {
        {"http://192.168.1.10", true},
        {"https://cam.local:8443/x?y=1", true},
        {"HTTP://192.168.1.10/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://h/", false},
        {"http://h/ -x", false},
        {"http://h/\n", false},
        {"--help", false},
        {"", false},
    };
    FakeUrlOpener opener;
    for (const Row& row : rows) {
        EXPECT_EQ(isWebUrl(row.url), row.web) << row.url;
        // The opener applies the same check itself, so a refused address returns false and is not
        // recorded.
        EXPECT_EQ(opener.openUrl(row.url), row.web) << row.url;
    }
    EXPECT_EQ(opener.opened.size(), 3u);
}

TEST(DialogUnits, ConvertsAsMapDialogRectDoes) {
    const DialogUnits units; // 6 x 13
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height: 618 x 6 / 4 = 927.
    EXPECT_EQ(units.toPixelsX(618), 927);
    EXPECT_EQ(units.toPixelsY(437), 710); // 710.125
    EXPECT_EQ(units.toPixelsX(1), 2);     // 1.5 rounds up
    EXPECT_EQ(units.toPixelsY(0), 0);
    const DialogUnits arial{7, 15};
    EXPECT_EQ(arial.toPixelsX(354), 620); // 619.5
    EXPECT_EQ(arial.toPixelsY(289), 542); // 541.875
    // -18 / 4 is -4.5, and halves round away from zero, giving -5 rather than -4.
    EXPECT_EQ(DialogUnits::mulDiv(-3, 6, 4), -5);
}

TEST(DialogUnits, RectanglesByEdgesOrBySize) {
    const DialogUnits units; // 6 x 13
    // The two methods may differ by a pixel, since one rounds both edges and subtracts while the
    // other rounds the size alone.
    const struct {
        DialogRect units, byEdges, bySize;
    } cases[] = {
        {{0, 0, 354, 289}, {0, 0, 531, 470}, {0, 0, 531, 470}},
        {{37, 227, 26, 16}, {56, 369, 39, 26}, {56, 369, 39, 26}},
        {{10, 245, 334, 15}, {15, 398, 501, 25}, {15, 398, 501, 24}}, // 422.5 - 398.125
        {{147, 230, 56, 9}, {221, 374, 84, 14}, {221, 374, 84, 15}},
    };
    for (const auto& c : cases) {
        // In the last row the top is 373.75, rounded to 374, and the bottom 388.375, rounded to
        // 388: a height of 14.
        EXPECT_EQ(units.toPixels(c.units), c.byEdges) << c.units.y;
        // The same row by size: 9 x 13 / 8 = 14.625, rounded to 15.
        EXPECT_EQ(units.toPixelsBySize(c.units), c.bySize) << c.units.y;
    }
}
