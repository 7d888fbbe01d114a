// Writes Fenwit's program icon as a PNG file for installation: fenwit_icon <file> <size>.
#include "installer/FenwitIcons.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fenwit_icon <file.png> <size>\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 512) return 2;
    return installer::AppIconImage(size).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
