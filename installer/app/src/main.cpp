// Fenwit, the installer of the video servers on the local network.
#include "installer/FenwitProgram.h"
#include "installer/InstallerTexts.h"
#include "platform/QtEventLoop.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Fenwit");
    try {
        platform::QtEventLoop loop;
        installer::FenwitProgram program(loop);
        // QApplication has taken its own options out of argv; what is left names the file.
        if (!program.InitInstance(std::vector<std::string>(argv + 1, argv + argc))) return 1;
        return application.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fenwit: %s\n", error.what());
        return 1;
    }
}
