/*
 * Stores decoded VBI values in a CVImageData; the picture decoders do the bit unpacking and then
 * call these setters.
 */
#include "VbiFields.h"

void SetChannelAndFlags(CVImageData& target, uint8_t statusByte) {
    // A status byte of 0xA3 gives channel 3 with flags 1 and 3 set and flags 2 and 0 clear.
    target.Channel = statusByte & 0x0F;
    target.StatusFlags[1] = (statusByte >> 7) & 1;
    target.StatusFlags[2] = (statusByte >> 6) & 1;
    target.StatusFlags[3] = (statusByte >> 5) & 1;
    target.StatusFlags[0] = (statusByte >> 4) & 1;
}

void SetVbiTime(CVImageData& target, int year, int month, int day, int hour, int minute,
                int second) {
    // Values are stored without a range check; Robot lines pass year 0.
    target.CurrentTime.wYear = uint16_t(year);
    target.CurrentTime.wMonth = uint16_t(month);
    target.CurrentTime.wDay = uint16_t(day);
    target.CurrentTime.wHour = uint16_t(hour);
    target.CurrentTime.wMinute = uint16_t(minute);
    target.CurrentTime.wSecond = uint16_t(second);
    target.CurrentTime.wMilliseconds = 0;
}
