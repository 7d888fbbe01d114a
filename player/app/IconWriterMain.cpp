// Writes Vistrel's program icon as a PNG file for installation: vistrel_icon <file> <size>.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "VistrelIcon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vistrel_icon <file.png> <size>\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 512) return 2;
    return VistrelIconImage(size).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
