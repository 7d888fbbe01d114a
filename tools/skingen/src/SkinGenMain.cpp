// skingen <folder>: writes the player's generated skin files into folder (which must exist).
#include "SkinGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 2;
    }
    std::string error;
    if (!skingen::writeSkin(argv[1], error)) {
        std::fprintf(stderr, "skingen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
