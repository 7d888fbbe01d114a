// Fenwit end to end on the real ports and the limited broadcast, inside a network namespace the
// test makes (NetworkNamespace.h). The child builds the whole program on the offscreen platform
// with the real progress dialog and sockets; only the property dialog is scripted. Nothing Qt
// exists before the fork.
#include "installer/FenwitProgram.h"

#include "installer/FenwitCommands.h"
#include "installer_tools/FakeVideoServer.h"
#include "platform/FakeClipboard.h"
#include "platform/FakeUrlOpener.h"
#include "platform/QtEventLoop.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"

#include <installertest/NetworkNamespace.h>
#include <installertest/TestDevices.h>
#include <installertest/ViewTestKit.h>

#include <QApplication>
#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

namespace {

// Scenario's return values. The failures count up from kFirstScenarioFailure, so the number the
// child ends with tells roughly which step stopped it.
enum ChildResult {
    kPassed = 0,
    kServerFailed = kFirstScenarioFailure,
    kSearchFailed,
    kSynchronizeFailed,
    kCompareFailed,
};

// The image number of each row from top to bottom: Compare gives a differing device 1 and leaves a
// matching one at 0.
std::vector<int> Images(DeviceListWidget& list) {
    std::vector<int> images;
    for (int row = 0; row < list.GetItemCount(); ++row) images.push_back(list.GetItemImage(row));
    return images;
}

int Scenario() {
    // Has to come before QApplication, which picks its platform plugin while it is being
    // constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv, so both must live as long as it does.
    int argc = 1;
    char name[] = "fenwit";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    platform::QtEventLoop loop;

    tools::FakeVideoServerLogic devices;
    tools::FakeDevice first{MakeDevice("00-0c-29-00-00-01", "10.0.0.1")};
    tools::FakeDevice second{MakeDevice("00-0c-29-00-00-02", "10.0.0.2")};
    second.broadcastReply = true; // answers to port 58798 by broadcast
    devices.AddDevice(first);
    devices.AddDevice(second);
    tools::FakeVideoServer server(loop, devices);
    // The server has to listen before the search, or the request finds nobody to answer.
    if (!server.Start(kDeviceDestinationPort)) return kServerFailed;

    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeClipboard clipboard;
    platform::FakeUrlOpener urls;
    MemoryRecentFileStore recent;
    ScriptedViewDialogs dialogs;
    // The null in the exchanges place makes the program create its own QtExchangeRunner, which
    // brings in the real sockets and progress dialog.
    FenwitProgram program(
        loop, FenwitServices{&messages, &files, &clipboard, &urls, &recent, nullptr, &dialogs});
    if (!program.InitInstance({})) return kSearchFailed;
    CMainFrame& frame = program.GetMainFrame();
    DeviceListWidget& list = frame.List();

    frame.OnCommand(ID_SEARCH);
    if (list.GetItemCount() != 2 || list.GetItemText(1, kColumnMac) != "00-0c-29-00-00-02")
        return kSearchFailed;

    list.SetSelected(1, true);
    // Stands for a user who types a new address for the second device and presses OK.
    dialogs.propScripts.push_back([](CServerProp& prop, bool) {
        prop.SetFieldText(kFieldIpAddress, "10.0.0.42");
        return true;
    });
    frame.OnCommand(ID_PROPERTY);
    // Both rows are to take part in the synchronizing, although only the second was edited.
    frame.OnCommand(ID_EDIT_SELECT_ALL);
    frame.OnCommand(ID_SYNCHRONIZE);
    // Asks the fake device and not the list: the new address must have travelled over the network.
    if (devices.Find("00-0c-29-00-00-02")->values.GetFieldText(kFieldIpAddress) != "10.0.0.42")
        return kSynchronizeFailed;
    if (Images(list) != std::vector<int>{0, 0}) return kSynchronizeFailed;

    // Changes the first device behind the program's back, so Compare has to mark the first row and
    // leave the second.
    devices.Find("00-0c-29-00-00-01")->values.SetFieldText(kFieldGateway, "10.0.0.254");
    frame.OnCommand(ID_COMPARE);
    if (Images(list) != std::vector<int>{1, 0}) return kCompareFailed;
    // A message box at any step fails the run, even when the results are right.
    return messages.shown.empty() ? kPassed : kSearchFailed;
}

} // namespace

TEST(FenwitNamespace, SearchSynchronizeAndCompareAgainstTwoFakeVideoServers) {
    RunInNetworkNamespace("10.79.0", Scenario);
}
