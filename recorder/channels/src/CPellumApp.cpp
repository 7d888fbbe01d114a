#include "recorder/CPellumApp.h"

#include "recorder/PellumTexts.h"

#include <sys/resource.h>
#include <unistd.h>

namespace recorder {
namespace {

// THREAD_PRIORITY_TIME_CRITICAL has no unprivileged equivalent: ask for a lower nice value for
// the UI thread, which runs all socket work and recording, and go on without it when refused.
void raiseUiThreadPriority() {
    int current = ::getpriority(PRIO_PROCESS, ::gettid());
    (void)::setpriority(PRIO_PROCESS, ::gettid(), current - 10);
}

} // namespace

CPellumApp::CPellumApp(ChannelTable& table, Shell& shell, std::string tablePath)
    : table_(table), shell_(shell), tablePath_(std::move(tablePath)) {}

bool CPellumApp::InitInstance() {
    raiseUiThreadPriority();
    LoadChannelTable();
    if (!shell_.InitSockets()) {
        shell_.ShowMessageBox(texts::kSocketsFailed);
        return false;
    }
    shell_.RunMainDialog();
    return false;
}

int CPellumApp::ExitInstance() {
    SaveChannelTable();
    return 0;
}

void CPellumApp::LoadChannelTable() { (void)loadChannelTableFile(table_, tablePath_); }

// A failed save is silent, as the user has nothing left to act on at exit.
void CPellumApp::SaveChannelTable() { (void)saveChannelTableFile(table_, tablePath_); }

int CPellumApp::Run() {
    (void)InitInstance();
    return ExitInstance();
}

} // namespace recorder
