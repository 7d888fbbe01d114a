// Writes Vistrel's program icon as a PNG file for installation: vistrel_icon <file> <size>.
#include "VistrelIcon.h"
#include "platform/DrawnIcon.h"

int main(int argc, char** argv) {
    return platform::writeIconFile(argc, argv, "vistrel_icon", VistrelIconImage);
}
