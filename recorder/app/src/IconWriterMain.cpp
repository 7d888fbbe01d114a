// Writes Pellum's program icon as a PNG file for installation: pellum_icon <file> <size>.
#include "recorder/app/PellumIcons.h"
#include "platform/DrawnIcon.h"

int main(int argc, char** argv) {
    return platform::writeIconFile(argc, argv, "pellum_icon", recorder::app::AppIconImage);
}
