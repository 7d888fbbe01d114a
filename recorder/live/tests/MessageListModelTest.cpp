/*
 * Checks the message list from its headings to its export: how two cells compare, how heading
 * clicks sort the rows, how many rows are kept, and what SaveLog leaves on disk. Small helpers
 * build a list from literal rows and read back one column or a whole file. The SaveLog tests
 * script the file chooser and message box before each call, then inspect what was asked and shown.
 * Since those records pile up across calls, a test clears them or allows for the earlier entries.
 */
#include "recorder/LiveTexts.h"
#include "recorder/MessageListModel.h"
#include "recorder/MessageLogExport.h"
#include <recordertest/TempDir.h>
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace recorder;
using namespace recorder::test;

namespace {

using Rows = std::vector<MessageListModel::Row>;

// Adds the rows in the order given, without sorting, so a test knows the starting order.
MessageListModel listWith(const Rows& rows) {
    MessageListModel list;
    list.SetHeadings(texts::kMessageListHeadings);
    for (const auto& row : rows) list.AddItem(row);
    return list;
}

// Reads one column from top to bottom; with unique texts in that column, such as t1 to t4, it
// shows the order of the whole rows.
std::vector<std::string> column(const MessageListModel& list, size_t c) {
    std::vector<std::string> out;
    for (size_t r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemText(r, c));
    return out;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty
// text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(MessageListModel, HeadingsOfTheMainDialog) {
    MessageListModel list;
    EXPECT_TRUE(list.SetHeadings(texts::kMessageListHeadings));
    // An ASSERT, since the loop below indexes four columns.
    ASSERT_EQ(list.GetColumns().size(), 4u);
    const std::pair<const char*, int> expected[] = {
        {"ID", 20}, {"CH", 54}, {"Time", 115}, {"Message", 192}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetColumns()[i].heading, expected[i].first);
        EXPECT_EQ(list.GetColumns()[i].width, expected[i].second);
    }
}

TEST(MessageListModel, CompareItemsTable) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2", "10", -1},                  // numbers, not text
        {"07", "Gate", 1},                // a name against a number is atoi of it: 0
        {"", "3", -1},                    // the empty text is a number
        {"25/12/2003", "01/01/2004", -1}, // dates: year first
        {"01/02/2004", "02/01/2004", 1},  // then month
        {"02/01/2004", "01/01/2004", 1},  // then day
        {"25/12/2003", "Gate", -1},       // a date only against a date: text otherwise
        {"25/12/2003", "1/1/2004", 1},    // '2' after '1' as text
        {"2004/01/02 03:04:05", "2004/01/02 03:04:06", -1}, // log times compare as text
        {"Network close.", "Network connect.", -1},
        {"abc", "abc", 0},
    };
    // Just the sign of the result is fixed, not its size: a result of -7 becomes 0 - 1 = -1.
    for (const Case& c : cases) {
        int result = MessageListModel::CompareItems(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(MessageListModel, ClickingAHeadingTwiceFlipsTheOrderAndSortsStably) {
    MessageListModel list = listWith({{"03", "Gate", "t1", "Network close."},
                                      {"01", "Lobby", "t2", "Network connect."},
                                      {"03", "Gate", "t3", "Network connect."},
                                      {"12", "Yard", "t4", "Unknown Error."}});
    // Column 0 compares as numbers, so the first click gives 1, 3, 3, 12, and the two rows of
    // channel 03 stay in the order t1, t3.
    list.OnColumnClick(0);
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(column(list, 2), (std::vector<std::string>{"t2", "t1", "t3", "t4"}));
    // The second click must sort again in descending order, not reverse the list: a plain reversal
    // would give t4, t3, t1, t2 and swap the equal rows.
    list.OnColumnClick(0);
    EXPECT_FALSE(list.IsAscending());
    EXPECT_EQ(column(list, 2), (std::vector<std::string>{"t4", "t1", "t3", "t2"}))
        << "equal keys keep their order";
    // A click on another column starts ascending again, whatever the last direction was. "Network
    // close." comes first because 'l' sorts before 'o' and 'N' before 'U'.
    list.OnColumnClick(3);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(column(list, 3).front(), "Network close.");
    // Rows after a sort are appended, not sorted in.
    list.AddItem({"00", "A", "t5", "A"});
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 2), "t5");
}

TEST(MessageListModel, ExportGoldenLinesAndQuotedFields) {
    MessageListModel list = listWith({{"03", "Gate", "2004/01/02 03:04:05", "Network close."},
                                      {"04", "Gate, east", "2004/01/02 03:04:06", "Network error."},
                                      {"05", "Say \"hi\"", "t", "x"}});
    // Fields holding a comma or a quote are put in quotes, and a quote inside is doubled: Say "hi"
    // becomes "Say ""hi""". No heading line is written, so an empty list gives empty text.
    EXPECT_EQ(list.CsvText(), "03,Gate,2004/01/02 03:04:05,Network close.\n"
                              "04,\"Gate, east\",2004/01/02 03:04:06,Network error.\n"
                              "05,\"Say \"\"hi\"\"\",t,x\n");
    EXPECT_EQ(listWith({}).CsvText(), "");
}

TEST(MessageListModel, KeepsAtMostTheNewestRows) {
    MessageListModel list;
    list.SetHeadings("A,10;");
    // Five rows too many are added, so rows 0 to 4 are dropped and the oldest one left is "5".
    for (size_t i = 0; i < MessageListModel::kMaxRows + 5; ++i) list.AddItem({std::to_string(i)});
    EXPECT_EQ(list.GetItemCount(), MessageListModel::kMaxRows);
    EXPECT_EQ(list.GetItemText(0, 0), "5");
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0u);
}

TEST(MessageListModel, SaveLogWritesThroughATemporaryFileAndReportsFailure) {
    TempDir folder;
    MessageListModel list = listWith({{"03", "Gate", "2004/01/02 03:04:05", "Network close."}});
    platform::ScriptedFileChooser chooser;
    platform::ScriptedMessageBox boxes;
    const std::string path = folder.file("message.csv");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // SaveLog runs. Its 46 bytes are longer than the 43 of the new export, so an overwrite without
    // truncation would leave a tail behind.
    std::ofstream(path) << "an older, longer export that must go entirely\n";
    chooser.setNextPath(path);
    // The target exists, so SaveLog asks before replacing it, and the answer has to be set
    // beforehand.
    boxes.setNextAnswer(platform::IDYES);
    ASSERT_TRUE(SaveLog(list, chooser, boxes));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Confirm Save As");
    EXPECT_EQ(boxes.shown[0].text, path + " already exists.\nDo you want to replace it?");
    // Cleared so that the next size check counts just the box of the failing save.
    boxes.shown.clear();
    EXPECT_EQ(readFile(path), "03,Gate,2004/01/02 03:04:05,Network close.\n");
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].fileName, "message.csv");
    EXPECT_EQ(chooser.requests[0].defaultExtension, "csv");
    EXPECT_FALSE(chooser.requests[0].overwritePrompt) << "asked once, by SaveLog";
    // One directory entry is left, message.csv itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary left";

    // The folder "missing" does not exist, so there is nothing to replace and no question: the
    // single box is the error. Just its beginning is compared, as the reason follows after the
    // blank line.
    chooser.setNextPath(folder.file("missing/message.csv"));
    EXPECT_FALSE(SaveLog(list, chooser, boxes));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.starts_with(folder.file("missing/message.csv") +
                                                " cannot be written.\n\n"))
        << boxes.shown[0].text;

    // Cancelling returns false without a message, so the count stays at the one box from the
    // failed save.
    chooser.setNextCancel();
    EXPECT_FALSE(SaveLog(list, chooser, boxes));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// "message.csv" is saved as every other file is (platform ReplaceFileSafely): a link at the
// target stays a link and its file gets the rows, a new file gets mode 0644, a second hard
// link sees the new rows, a write-protected file is refused and kept.
TEST(MessageListModel, SaveLogKeepsLinksModesAndWriteProtection) {
    TempDir folder;
    MessageListModel list = listWith({{"03", "Gate", "2004/01/02 03:04:05", "Network close."}});
    const std::string rows = "03,Gate,2004/01/02 03:04:05,Network close.\n";
    platform::ScriptedFileChooser chooser;
    platform::ScriptedMessageBox boxes;

    // new.csv does not exist yet, so no answer is scripted for the message box.
    chooser.setNextPath(folder.file("new.csv"));
    ASSERT_TRUE(SaveLog(list, chooser, boxes));
    EXPECT_EQ(std::filesystem::status(folder.file("new.csv")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms(0644));

    std::ofstream(folder.file("logs.csv")) << "old\n";
    // The link target is relative and resolves in the link's own folder, so message.csv leads to
    // logs.csv beside it.
    std::filesystem::create_symlink("logs.csv", folder.file("message.csv"));
    // A hard link shares the file itself, not its name. second.csv can show the new rows just when
    // the existing file is rewritten; renaming a new file over logs.csv would leave the old text
    // here.
    std::filesystem::create_hard_link(folder.file("logs.csv"), folder.file("second.csv"));
    chooser.setNextPath(folder.file("message.csv"));
    boxes.setNextAnswer(platform::IDYES);
    ASSERT_TRUE(SaveLog(list, chooser, boxes));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("message.csv")));
    EXPECT_EQ(readFile(folder.file("logs.csv")), rows);
    EXPECT_EQ(readFile(folder.file("second.csv")), rows);

    std::ofstream(folder.file("kept.csv")) << "kept\n";
    // Mode 0444 takes the write permission from everyone, the owner included.
    std::filesystem::permissions(folder.file("kept.csv"), std::filesystem::perms(0444));
    chooser.setNextPath(folder.file("kept.csv"));
    boxes.shown.clear();
    // Yes is answered on purpose: the refusal must come from the file's protection, not from the
    // user declining.
    boxes.setNextAnswer(platform::IDYES);
    EXPECT_FALSE(SaveLog(list, chooser, boxes));
    EXPECT_EQ(readFile(folder.file("kept.csv")), "kept\n");
    ASSERT_EQ(boxes.shown.size(), 2u); // the question, then the refusal
    EXPECT_NE(boxes.shown[1].text.find("kept.csv: permission denied"), std::string::npos)
        << boxes.shown[1].text;
}
