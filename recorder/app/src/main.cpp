// Pellum, the network recorder for 16 camera channels. "recinfo.bin" is read from and written
// to the working directory.
#include "recorder/ChannelTable.h"
#include "recorder/app/PellumProgram.h"
#include "platform/QtEventLoop.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pellum");
    try {
        platform::QtEventLoop loop;
        recorder::app::PellumProgram program(loop, recorder::g_ChannelTable());
        return program.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pellum: %s\n", error.what());
        return 1;
    }
}
