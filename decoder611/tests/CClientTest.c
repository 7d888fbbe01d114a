/* A C client of libzunder.so: the header compiles as C and the six exports resolve. */
#include "zunder/Zunder.h"

#include <stdio.h>
#include <string.h>

int main(void) {
    Hdr611 header;
    DecHdrInfo info;
    memset(&header, 0, sizeof header);
    memset(&info, 0, sizeof info);
    if (strcmp(GetLastErrorMsg(), "U N K N O W N   E R R O R!") != 0) return 1;
    if (Alloc611Dec(1) != 1) return 2;
    if (DecHdr(&header, &info) != 0) return 3;
    if (strcmp(GetLastErrorMsg(), "DecHdr: Header sync error!") != 0) return 4;
    if (Dec611(NULL, NULL) != 0) return 5;
    if (yuv2rgb_24(NULL, NULL) != 0) return 6;
    if (Release611Dec() != 1) return 7;
    puts("ok");
    return 0;
}
