// Writes Fenwit's program icon as a PNG file for installation: fenwit_icon <file> <size>.
#include "installer/FenwitIcons.h"
#include "platform/DrawnIcon.h"

int main(int argc, char** argv) {
    return platform::writeIconFile(argc, argv, "fenwit_icon", installer::AppIconImage);
}
