/*
 * Keeps its own copy of the last frame pushed, with its dimensions and its stamp as text, to be
 * read after the push.
 */
#include "recorder/playback/CFrameGrabber.h"

#include "recorder/CFramePool.h"
#include "platform/TimeText.h"

#include <algorithm>
#include <cstring>

namespace recorder {

std::string grabberStampText(const platform::SYSTEMTIME& stamp) {
    platform::SYSTEMTIME clamped = stamp;
    // Caps the year at four digits and the fields below at two: a month of 65535 becomes 99, while
    // 13 stays 13.
    clamped.wYear = std::min<uint16_t>(clamped.wYear, 9999);
    for (uint16_t* field :
         {&clamped.wMonth, &clamped.wDay, &clamped.wHour, &clamped.wMinute, &clamped.wSecond})
        *field = std::min<uint16_t>(*field, 99);
    return platform::formatStampText(clamped);
}

CFrameGrabber::CFrameGrabber() { Data.reserve(kFrameDataSize); }

void CFrameGrabber::Push(CFramePtr frame) {
    // A null frame leaves the previous picture in place.
    if (!frame) return;
    const platform::SYSTEMTIME* stamp = frame->GetStamp();
    StampText = stamp ? grabberStampText(*stamp) : std::string();
    Data.assign(frame->GetData(), frame->GetData() + frame->GetLength());
    Length = frame->GetLength();
    Width = frame->Width;
    Height = frame->Height;
}

} // namespace recorder
