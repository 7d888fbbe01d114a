// The property, batch-setting and about dialogs, and the address control, without showing them.
#include "installer/CAboutDlg.h"
#include "installer/CBatchSettingDlg.h"
#include "installer/CServerPropDlg.h"
#include "installer/QtRecentFileStore.h"

#include <testsupport/TempDir.h>

#include "UserInput.h"
#include <installertest/ViewTestKit.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::TempDir;

using namespace installer;
using namespace installer::test;

namespace {

// Sends key events instead of calling setText, because setText skips the validator and does not
// emit textEdited, on which the dialogs' own rules may hang.
void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A dotted address typed from the control's first field, clicked into first; each key goes to
// the field that has the focus, so the dots move on as a user's do.
void TypeAddress(IpAddressCtrl* control, const QString& text) {
    // All four fields are emptied first, so an address with short octets leaves no old digits
    // behind.
    for (int field = 0; field < 4; ++field) control->Field(field)->clear();
    QTest::mouseClick(control->Field(0), Qt::LeftButton);
    for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// The dialog under test gets a scripted message box and a fake network. The members are built in
// order, so net has to stay above exchanges, which is made from it.
class ServerPropDlgTest : public ::testing::Test {
protected:
    platform::ScriptedMessageBox messages;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    CServerProp prop =
        MakeDevice("00-0c-29-3a-b2-f0", "192.168.1.10", "255.255.255.0", "192.168.1.1", 8080);
};

} // namespace

// An existing device keeps its MAC address locked, while a new entry may have it typed in.
TEST_F(ServerPropDlgTest, ShowsTheEightFieldsAndKeepsTheMacReadOnlyUnlessNew) {
    CServerPropDlg dialog(prop, false, messages, exchanges);
    EXPECT_EQ(dialog.windowTitle(), "Property Page");
    EXPECT_EQ(dialog.MacEdit()->text(), "00-0c-29-3a-b2-f0");
    EXPECT_TRUE(dialog.MacEdit()->isReadOnly());
    EXPECT_EQ(dialog.Fields()->Address(kFieldIpAddress)->GetText(), "192.168.1.10");
    EXPECT_EQ(dialog.Fields()->Address(kFieldGateway)->GetText(), "192.168.1.1");
    EXPECT_EQ(dialog.Fields()->Port()->text(), "8080");
    EXPECT_EQ(dialog.Fields()->Port()->maxLength(), 5);

    CServerProp fresh;
    CServerPropDlg insert(fresh, true, messages, exchanges);
    EXPECT_FALSE(insert.MacEdit()->isReadOnly());
    // Six pairs of digits and five dashes make 6 * 2 + 5 = 17 characters.
    EXPECT_EQ(insert.MacEdit()->maxLength(), 17);
    EXPECT_EQ(insert.MacEdit()->text(), "00-00-00-00-00-00");
}

// The limit is checked at each key. Typing 65536 is fine up to 6553; the last 6 would pass 65535,
// so it alone is taken back, with one beep.
TEST_F(ServerPropDlgTest, APortAbove65535IsUndoneWithABeep) {
    CServerPropDlg dialog(prop, false, messages, exchanges);
    QLineEdit* port = dialog.Fields()->Port();
    Type(port, "65536");
    EXPECT_EQ(port->text(), "6553");
    EXPECT_EQ(messages.beeps.size(), 1u);
    Type(port, "8a0"); // digits only
    EXPECT_EQ(port->text(), "80");
    Type(port, "65535");
    EXPECT_EQ(port->text(), "65535");
    // Still one beep: the letter in 8a0 was dropped without one, and 65535 is the highest port
    // allowed.
    EXPECT_EQ(messages.beeps.size(), 1u);
}

TEST_F(ServerPropDlgTest, OkWritesTheFieldsIntoTheObject) {
    CServerProp fresh;
    CServerPropDlg dialog(fresh, true, messages, exchanges);
    ShowActive(dialog);
    // Groups of one digit are padded when read: 0-c becomes 00-0c.
    Type(dialog.MacEdit(), "0-c-29-3a-b2-f0");
    TypeAddress(dialog.Fields()->Address(kFieldIpAddress), "10.1.2.3");
    TypeAddress(dialog.Fields()->Address(kFieldSubnetMask), "255.255.0.0");
    Type(dialog.Fields()->Port(), "81");
    ClickButton(dialog, "OK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fresh.MacText(), "00-0c-29-3a-b2-f0");
    EXPECT_EQ(fresh.GetFieldText(kFieldIpAddress), "10.1.2.3");
    EXPECT_EQ(fresh.GetFieldText(kFieldSubnetMask), "255.255.0.0");
    // The gateway was not typed, so the new entry's zero address comes back unchanged.
    EXPECT_EQ(fresh.GetFieldText(kFieldGateway), "0.0.0.0");
    EXPECT_EQ(fresh.GetFieldText(kFieldHttpPort), "81");
}

// Synchronize sends the typed values to the device and accepts the dialog only if they took effect
// there. The same device is tried twice, first ignoring the change and then applying it.
TEST_F(ServerPropDlgTest, SynchronizeClosesOnlyWhenTheDeviceTookTheValues) {
    tools::FakeDevice stubborn{prop};
    // The fake device goes on with its old values when it is told to set new ones.
    stubborn.appliesSets = false;
    net.server.AddDevice(stubborn);
    CServerPropDlg refused(prop, false, messages, exchanges);
    ShowActive(refused);
    TypeAddress(refused.Fields()->Address(kFieldIpAddress), "192.168.1.77");
    ClickButton(refused, "Synchronize");
    EXPECT_TRUE(refused.isVisible());
    EXPECT_NE(refused.result(), QDialog::Accepted);
    // The refused address must not leak into the caller's object, which the second dialog starts
    // from.
    EXPECT_EQ(prop.GetFieldText(kFieldIpAddress), "192.168.1.10");

    net.server.Find(prop.MacText())->appliesSets = true;
    CServerPropDlg taken(prop, false, messages, exchanges);
    ShowActive(taken);
    TypeAddress(taken.Fields()->Address(kFieldIpAddress), "192.168.1.77");
    ClickButton(taken, "Synchronize");
    EXPECT_FALSE(taken.isVisible());
    EXPECT_EQ(taken.result(), QDialog::Accepted);
    EXPECT_EQ(prop.GetFieldText(kFieldIpAddress), "192.168.1.77");
    EXPECT_EQ(net.server.Find(prop.MacText())->values.GetFieldText(kFieldIpAddress),
              "192.168.1.77");
    // Neither the refusal nor the success puts up a message box.
    EXPECT_TRUE(messages.shown.empty());
}

// The highest start value is 255 minus the number of devices. For 254 devices that is 1, so a
// typed 5 becomes 1 and a 0 stays; for 3 devices it is 252, so 252 stays and 253 is lowered.
TEST(BatchSettingDlg, StartAddressLastFieldStopsAt255MinusCount) {
    platform::ScriptedMessageBox messages;
    CServerProp prop = MakeDevice("00-0c-29-00-00-01", "10.0.0.253");
    struct Case {
        int count;
        const char* typed;
        const char* shown;
    };
    for (const Case c :
         {Case{254, "5", "1"}, Case{254, "0", "0"}, Case{3, "252", "252"}, Case{3, "253", "252"}}) {
        CBatchSettingDlg dialog(prop, c.count, messages);
        IpAddressCtrl* start = dialog.Fields()->Address(kFieldIpAddress);
        // The device's own 253 is already above both limits, so the field shows 1 or 252 before a
        // key is pressed.
        EXPECT_EQ(start->Field(3)->text().toInt(), std::min(253, 255 - c.count))
            << c.count; // lowered at once
        Type(start->Field(3), c.typed);
        // Return makes the line edit emit editingFinished, which is what settles the field; no
        // focus change is needed.
        QTest::keyClick(start->Field(3), Qt::Key_Return); // settled when left
        EXPECT_EQ(start->Field(3)->text(), c.shown) << c.count << " " << c.typed;
    }
}

// The port is checked on OK and not while typing, so 70000 can be entered in full. A refusal
// leaves the dialog open and the device untouched, including the address that was typed correctly.
TEST(BatchSettingDlg, PortOutsideTheRangeKeepsTheDialogOpen) {
    platform::ScriptedMessageBox messages;
    CServerProp prop = MakeDevice("00-0c-29-00-00-01", "10.0.0.7");
    CBatchSettingDlg dialog(prop, 3, messages);
    EXPECT_EQ(dialog.windowTitle(), "Batch Setting");
    EXPECT_TRUE(dialog.GetIncrease());
    ShowActive(dialog);
    TypeAddress(dialog.Fields()->Address(kFieldIpAddress), "192.168.0.20");
    Type(dialog.Fields()->Port(), "70000");
    ClickButton(dialog, "OK");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(prop.GetFieldText(kFieldIpAddress), "10.0.0.7");
    EXPECT_EQ(QApplication::focusWidget(), dialog.Fields()->Port()); // back on the port to mend it

    QTest::keyClicks(QApplication::focusWidget(),
                     "8080"); // the refused port is selected: typing replaces it
    // Return in the port field accepts the dialog just as a click on OK would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prop.GetFieldText(kFieldIpAddress), "192.168.0.20");
    EXPECT_EQ(prop.GetFieldText(kFieldHttpPort), "8080");
    // A batch setting leaves the MAC address alone.
    EXPECT_EQ(prop.MacText(), "00-0c-29-00-00-01");
}

// Text set by the program and text typed by the user are treated differently: SetText empties a
// field for 300, while a typed 999 is lowered to 255.
TEST(IpAddressCtrl, EmptyFieldsReadAsZeroAndBadTextStaysEmpty) {
    IpAddressCtrl control;
    control.SetText("192.168.1.x");
    EXPECT_EQ(control.GetText(), "192.168.1.0");
    EXPECT_TRUE(control.Field(3)->text().isEmpty());
    control.SetText("10.0.0.300");
    EXPECT_EQ(control.GetText(), "10.0.0.0");
    Type(control.Field(3), "999");
    EXPECT_EQ(control.Field(3)->text(), "999"); // lowered when the field is left, not while typing
    // GetText settles a copy of the text, so it gives 255 while the field itself still shows 999.
    EXPECT_EQ(control.GetText(), "10.0.0.255");
    QTest::keyClick(control.Field(3), Qt::Key_Return);
    EXPECT_EQ(control.Field(3)->text(), "255");
}

// The label is looked up by its object name, which the dialog therefore has to keep.
TEST(AboutDlg, ShowsTheVersionLine) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Fenwit");
    EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Fenwit Version 2.12");
}

TEST(QtRecentFileStore, KeepsFourEntriesUnderTheRecentFileListGroup) {
    TempDir dir;
    // Sends the user settings to the temporary folder, so the test does not touch the real recent
    // list. The path is global to the process and has to be set before the store opens its
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    QtRecentFileStore store;
    store.Save({"/a/one.fwp", "/b/two.fwp"});
    EXPECT_EQ(store.Load(), (std::vector<std::string>{"/a/one.fwp", "/b/two.fwp", "", ""}));
    QSettings settings("Local AppWizard-Generated Applications", "Fenwit");
    // Entry names count from 1, so the second path is File2. Reading it directly pins the stored
    // name, which a round trip through the store would not.
    EXPECT_EQ(settings.value("Recent File List/File2").toString(), "/b/two.fwp");
    // A shorter list has to delete the old second entry, not just leave it unread.
    store.Save({"/c/three.fwp"});
    EXPECT_FALSE(QSettings("Local AppWizard-Generated Applications", "Fenwit")
                     .contains("Recent File List/File2"));
}
