// The address controls as a user types into them: each sequence starts at the dialog's first
// field, moves only by keys (sent to whichever widget has the focus) and ends with Enter, and
// the values the dialog then stored are compared. Also the dialogs' tab order and the way from
// a typed address into the document through the program's own dialogs.
#include "installer/CAboutDlg.h"
#include "installer/CBatchSettingDlg.h"
#include "installer/CServerPropDlg.h"
#include "installer/FenwitProgram.h"
#include "platform/QtEventLoop.h"
#include "platform/ScriptedFileChooser.h"

#include "UserInput.h"
#include <installertest/ViewTestKit.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace installer;
using namespace installer::test;

namespace {

// "<Tab>", "<S-Tab>", "<Bksp>", "<Del>", "<Left>", "<Right>", "<Home>", "<End>", "<Paste>"
// (Ctrl+V), "<C-a>", "<Enter>"; any other character is typed as it stands.
void Press(const QString& script) {
    static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
        {"S-Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Bksp", {Qt::Key_Backspace, Qt::NoModifier}},
        {"Del", {Qt::Key_Delete, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},
        {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Home", {Qt::Key_Home, Qt::NoModifier}},
        {"End", {Qt::Key_End, Qt::NoModifier}},
        {"Paste", {Qt::Key_V, Qt::ControlModifier}},
        {"C-a", {Qt::Key_A, Qt::ControlModifier}},
        {"Enter", {Qt::Key_Return, Qt::NoModifier}},
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << script.toStdString() << " at " << i;
        if (script[i] == '<') {
            const qsizetype close = script.indexOf('>', i);
            const auto key = named.at(script.mid(i + 1, close - i - 1));
            QTest::keyClick(target, key.first, key.second);
            i = close;
        } else {
            QTest::keyClicks(target, QString(script[i]));
        }
    }
}

enum class Dialog { InsertServer, Property, BatchOfThree };

struct KeyCase {
    const char* name;
    Dialog dialog;
    const char* keys;
    // Fields 1 to 7 (addresses, then the port) as stored; nullptr: as the device had it.
    std::array<const char*, 7> stored;
    const char* mac = nullptr;
    const char* clipboard = "";
};

constexpr const char* kAsWas = nullptr;

const KeyCase kKeyCases[] = {
    // The sequences new users typed.
    {"dots between fields",
     Dialog::InsertServer,
     "<Tab>10.0.0.7<Enter>",
     {"10.0.0.7", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"dot after an automatic move",
     Dialog::InsertServer,
     "<Tab>192.168.1.1<Enter>",
     {"192.168.1.1", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"twelve digits",
     Dialog::InsertServer,
     "<Tab>192168001050<Enter>",
     {"192.168.1.50", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"Tab leaves each control",
     Dialog::InsertServer,
     "<Tab>255<Tab>255<Tab>255<Tab>0<Enter>",
     {"255.0.0.0", "255.0.0.0", "255.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"MAC, Tab, then an address",
     Dialog::InsertServer,
     "<C-a>00-0c-29-3a-b2-f0<Tab>172.16.0.254<Enter>",
     {"172.16.0.254", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"},
     "00-0c-29-3a-b2-f0"},
    {"every control by Tab",
     Dialog::InsertServer,
     "<Tab>10.1.1.2<Tab>255.255.255.0<Tab>10.1.1.1<Tab>8.8.8.8<Tab>8.8.4.4<Tab>1.1.1.1<Tab>8080<Enter>",
     {"10.1.1.2", "255.255.255.0", "10.1.1.1", "8.8.8.8", "8.8.4.4", "1.1.1.1", "8080"}},
    {"Shift+Tab from a later field leaves backwards",
     Dialog::InsertServer,
     "<Tab><Tab>1.2<S-Tab>9<Enter>",
     {"9.0.0.0", "1.2.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    // Digits and dots alone.
    {"digits only",
     Dialog::InsertServer,
     "<Tab>1921680010<Enter>",
     {"192.168.1.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"dots only change nothing",
     Dialog::Property,
     "<Tab>.......<Enter>",
     {kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    {"dots walk to the last field",
     Dialog::Property,
     "<Tab>...7<Enter>",
     {"192.168.1.7", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    {"comma and blank move like a dot",
     Dialog::Property,
     "<Tab>10,20 30.40<Enter>",
     {"10.20.30.40", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    {"leading zeros dropped",
     Dialog::Property,
     "<Tab>010.001.019.007<Enter>",
     {"10.1.19.7", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    // Clamping when a field is left (the last one by Enter).
    {"over 255 clamped",
     Dialog::InsertServer,
     "<Tab>300.400.256.999<Enter>",
     {"255.255.255.255", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"batch start stops at 255 - n",
     Dialog::BatchOfThree,
     "10.0.0.253<Enter>",
     {"10.0.0.252", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    {"batch start below the limit",
     Dialog::BatchOfThree,
     "192.168.0.20<Enter>",
     {"192.168.0.20", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    // Moving across fields by keys; an emptied field reads 0.
    {"backspace across fields",
     Dialog::Property,
     "<Tab><End><Bksp><Bksp><Bksp>5<Enter>",
     {"192.168.15.0", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    {"Right at the end enters the next field",
     Dialog::InsertServer,
     "<Tab>1<Right>2<Enter>",
     {"1.20.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"Left at the start goes back",
     Dialog::InsertServer,
     "<Tab>1.2<Left><Left>3<Enter>",
     {"13.2.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}},
    {"Home and End",
     Dialog::Property,
     "<Tab><End><Bksp><Bksp>99<Home><Del><Del><Del>10<Enter>",
     {"10.168.1.99", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas}},
    // Paste.
    {"paste fills all four",
     Dialog::InsertServer,
     "<Tab><Paste><Enter>",
     {"10.1.2.3", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"},
     nullptr,
     "10.1.2.3"},
    {"paste into a later field fills all four",
     Dialog::Property,
     "<Tab>..<Paste><Enter>",
     {"10.1.2.3", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas},
     nullptr,
     "10.1.2.3"},
    {"junk is not pasted",
     Dialog::Property,
     "<Tab><Paste><Enter>",
     {kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas},
     nullptr,
     "junk"},
    {"an address too long is not pasted",
     Dialog::Property,
     "<Tab><Paste><Enter>",
     {kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas},
     nullptr,
     "10.1.2.3.4"},
    {"an octet over 255 is not pasted, not even in part",
     Dialog::Property,
     "<Tab>...<Paste><Enter>",
     {kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas},
     nullptr,
     "10.1.2.300"},
    {"digits paste into the one field",
     Dialog::Property,
     "<Tab><Paste><Enter>",
     {"12.168.1.10", kAsWas, kAsWas, kAsWas, kAsWas, kAsWas, kAsWas},
     nullptr,
     "12"},
};

CServerProp Listed() {
    return MakeDevice("00-0c-29-3a-b2-f0", "192.168.1.10", "255.255.255.0", "192.168.1.1", 8080);
}

// Runs one case in its dialog and returns the object the dialog wrote into.
CServerProp RunKeys(const KeyCase& c) {
    platform::ScriptedMessageBox messages;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    CServerProp prop = c.dialog == Dialog::InsertServer ? CServerProp() : Listed();
    std::unique_ptr<QDialog> dialog;
    if (c.dialog == Dialog::BatchOfThree)
        dialog = std::make_unique<CBatchSettingDlg>(prop, 3, messages);
    else
        dialog = std::make_unique<CServerPropDlg>(prop, c.dialog == Dialog::InsertServer, messages,
                                                  exchanges);
    QApplication::clipboard()->setText(c.clipboard);
    ShowActive(*dialog);
    Press(c.keys);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
    EXPECT_TRUE(messages.shown.empty()) << c.name;
    return prop;
}

} // namespace

TEST(IpAddressKeys, TypedSequencesStoreWhatTheUserMeant) {
    for (const KeyCase& c : kKeyCases) {
        const CServerProp stored = RunKeys(c);
        const CServerProp before = c.dialog == Dialog::InsertServer ? CServerProp() : Listed();
        for (int field = 1; field <= kFieldHttpPort; ++field) {
            const char* expected = c.stored[size_t(field - 1)];
            EXPECT_EQ(stored.GetFieldText(field), expected ? expected : before.GetFieldText(field))
                << c.name << ", field " << field;
        }
        EXPECT_EQ(stored.MacText(), c.mac ? c.mac : before.MacText()) << c.name;
    }
}

// The shown fields are what was stored: no digit hidden behind a clamp or a leading zero.
TEST(IpAddressKeys, FieldsShowWhatIsRead) {
    IpAddressCtrl control;
    ShowActive(control);
    control.Field(0)->setFocus(Qt::TabFocusReason);
    Press("019.300.7.0");
    control.Field(2)->setFocus(Qt::OtherFocusReason); // leaves the last field
    EXPECT_EQ(control.GetText(), "19.255.7.0");
    QStringList shown;
    for (int field = 0; field < 4; ++field) shown << control.Field(field)->text();
    EXPECT_EQ(shown.join('.').toStdString(), control.GetText());
}

TEST(IpAddressKeys, DroppingADottedAddressOnAnyFieldFillsAllFour) {
    IpAddressCtrl control;
    ShowActive(control);
    struct Case {
        const char* dropped;
        int field;
        const char* read;
    };
    for (const Case c : {Case{"10.1.2.3", 0, "10.1.2.3"}, Case{" 172.16.0.254 ", 2, "172.16.0.254"},
                         Case{"junk", 1, "1.2.3.4"}, Case{"10.1.2.300", 3, "1.2.3.4"}}) {
        control.SetText("1.2.3.4");
        QMimeData mime;
        mime.setText(c.dropped);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control.Field(c.field), &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control.Field(c.field), &drop);
        EXPECT_EQ(control.GetText(), c.read) << c.dropped;
    }
}

namespace {

// The controls a user reaches by Tab, as the dialog shows them: enabled, visible tab stops from
// top to bottom, left to right on one line.
std::vector<QWidget*> TabStopsOnScreen(QWidget& dialog) {
    std::vector<QWidget*> stops;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->isVisibleTo(&dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            stops.push_back(w);
    auto at = [&dialog](QWidget* w) {
        const QPoint p = w->mapTo(&dialog, QPoint(0, 0));
        return std::pair(p.y(), p.x());
    };
    std::sort(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) { return at(a) < at(b); });
    return stops;
}

std::string NameOf(QWidget* w) {
    if (!w) return "(none)";
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text().toStdString();
    const QPoint p = w->mapTo(w->window(), QPoint(0, 0));
    return std::string(w->metaObject()->className()) + " at " + std::to_string(p.x()) + "," +
           std::to_string(p.y());
}

// Two full rounds by Tab from the first stop, then two by Shift+Tab: each key goes to the
// focused widget, as a keyboard's does.
void ExpectTabCycle(const std::vector<QWidget*>& stops, const std::string& name) {
    ASSERT_GE(stops.size(), 2u) << name;
    ASSERT_EQ(QApplication::focusWidget(), stops[0])
        << name << ": focus on opening is " << NameOf(QApplication::focusWidget());
    const size_t n = stops.size();
    for (size_t i = 1; i <= 2 * n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), stops[i % n])
            << name << ": Tab " << i << " went to " << NameOf(QApplication::focusWidget())
            << ", not " << NameOf(stops[i % n]);
    }
    for (size_t i = 1; i <= 2 * n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), stops[(2 * n - i) % n])
            << name << ": Shift+Tab " << i << " went to " << NameOf(QApplication::focusWidget())
            << ", not " << NameOf(stops[(2 * n - i) % n]);
    }
}

} // namespace

// Every enabled control in the cycle, top to bottom, both ways, round after round; an address
// control is one stop.
TEST(DialogTabOrder, EveryDialogCyclesThroughAllItsControlsFromTopToBottom) {
    platform::ScriptedMessageBox messages;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    CServerProp listed = Listed();
    CServerProp fresh;
    CServerPropDlg property(listed, false, messages, exchanges);
    CServerPropDlg insert(fresh, true, messages, exchanges);
    CServerProp values = Listed();
    CBatchSettingDlg batch(values, 3, messages);
    CAboutDlg about;
    struct Case {
        const char* name;
        QDialog* dialog;
        QWidget* first;
        size_t stops; // the controls the dialog has, buttons included
    };
    const Case cases[] = {
        {"Property", &property, property.MacEdit(), 11},
        {"Insert Server", &insert, insert.MacEdit(), 11},
        {"Batch Setting", &batch, batch.Fields()->Address(kFieldIpAddress)->Field(0), 9},
        {"About", &about, nullptr, 1},
    };
    for (const Case& c : cases) {
        ShowActive(*c.dialog);
        const std::vector<QWidget*> stops = TabStopsOnScreen(*c.dialog);
        ASSERT_EQ(stops.size(), c.stops) << c.name;
        if (c.first) {
            EXPECT_EQ(stops[0], c.first) << c.name;
        }
        if (stops.size() > 1) {
            ExpectTabCycle(stops, c.name);
        }
        c.dialog->hide();
    }
}

// Tab and Shift+Tab from inside an address control leave the whole control, to the next or the
// previous control; Tab into it lands in its first field with the text selected.
TEST(DialogTabOrder, TabLeavesAnAddressControlFromAnyField) {
    platform::ScriptedMessageBox messages;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    CServerProp prop = Listed();
    CServerPropDlg dialog(prop, false, messages, exchanges);
    ShowActive(dialog);
    PropertyGroup& fields = *dialog.Fields();
    for (int field = 1; field <= 3; ++field) {
        QTest::mouseClick(fields.Address(kFieldSubnetMask)->Field(field), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), fields.Address(kFieldSubnetMask)->Field(field));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), fields.Address(kFieldGateway)->Field(0)) << field;
        EXPECT_EQ(fields.Address(kFieldGateway)->Field(0)->selectedText(), "192") << field;
        QTest::mouseClick(fields.Address(kFieldSubnetMask)->Field(field), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), fields.Address(kFieldIpAddress)->Field(0)) << field;
    }
}

// Through the program's own dialogs (no scripted stand-in): what is typed reaches the document
// and the list.
class TypedIntoTheProgram : public ::testing::Test {
protected:
    platform::QtEventLoop loop;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeClipboard clipboard;
    platform::FakeUrlOpener urls;
    MemoryRecentFileStore recent;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    FenwitProgram program{
        loop, FenwitServices{&messages, &files, &clipboard, &urls, &recent, &exchanges, nullptr}};

    void SetUp() override { ASSERT_TRUE(program.InitInstance({})); }

    // Types keys into the next modal dialog as soon as it is up; with a picture name, the
    // dialog is saved to the artefacts before the closing Enter.
    void TypeIntoNextDialog(const QString& keys, const QString& picture = {}) {
        // Waits for the dialog: the command that opens it may first run a menu's event loop.
        auto* poll = new QTimer;
        poll->setInterval(10);
        const QDeadlineTimer deadline(10000);
        QObject::connect(poll, &QTimer::timeout, [poll, deadline, keys, picture] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog && !deadline.hasExpired()) return;
            poll->deleteLater();
            poll->stop();
            ASSERT_NE(dialog, nullptr) << "no dialog came up";
            ShowActive(*dialog);
            Press(keys);
            if (!picture.isEmpty()) {
                ASSERT_TRUE(QDir().mkpath(FENWIT_ARTIFACT_DIR));
                EXPECT_TRUE(dialog->grab().save(QString(FENWIT_ARTIFACT_DIR) + "/" + picture));
            }
            Press("<Enter>");
        });
        poll->start();
    }
    const CServerProp* Stored(const char* mac) {
        return program.GetApp().GetDocument().Lookup(mac);
    }
};

TEST_F(TypedIntoTheProgram, InsertServerPropertyAndBatchStoreTheTypedAddresses) {
    TypeIntoNextDialog(
        "<C-a>00-0c-29-3a-b2-f0<Tab>172.16.0.254<Tab>255.255.0.0<Tab>172.16.0.1<Tab><Tab><Tab><Tab>8080",
        "fenwit-insert-server-typed.png");
    ShowActive(program.GetMainFrame());
    ClickMenuItem(program.GetMainFrame(), "Edit", "Insert Server...");
    ASSERT_NE(Stored("00-0c-29-3a-b2-f0"), nullptr);
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldIpAddress), "172.16.0.254");
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldSubnetMask), "255.255.0.0");
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldGateway), "172.16.0.1");
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldHttpPort), "8080");
    EXPECT_EQ(program.GetMainFrame().List().GetItemText(0, kColumnIpAddress), "172.16.0.254");

    TypeIntoNextDialog("<Tab>192.168.1.1");
    DoubleClickRow(program.GetMainFrame().List(), 0, kColumnMac); // selects the row, then Property
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldIpAddress), "192.168.1.1");

    program.GetMainFrame().List().SetCheck(0, true);
    TypeIntoNextDialog("10.0.0.7", "fenwit-batch-setting-typed.png");
    ClickMenuItem(program.GetMainFrame(), "Tool", "Batch Setting Selected...");
    EXPECT_EQ(Stored("00-0c-29-3a-b2-f0")->GetFieldText(kFieldIpAddress), "10.0.0.7");
    EXPECT_EQ(program.GetMainFrame().List().GetItemText(0, kColumnIpAddress), "10.0.0.7");
    EXPECT_TRUE(program.GetApp().GetDocument().IsModified());
}
