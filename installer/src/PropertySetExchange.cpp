/*
 * Sends one device's values and finishes only on a reply equal to them; a differing reply is
 * ignored, so the wait goes on until a time-out or error aborts.
 */
#include "installer/PropertySetExchange.h"

namespace installer {

void PropertySetExchange::OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) {
    switch (event.event) {
    case kNetCommStart:
        dialog.StartTimer(200);
        dialog.SendSet(values_); // refused for ff-ff-ff-ff-ff-ff: the step times out
        break;
    case kNetCommReply:
        if (event.object && event.object->IsEqual(values_)) dialog.Finish();
        break;
    case kNetCommTimeout:
    case kNetCommError: dialog.Abort(); break;
    default: break;
    }
}

} // namespace installer
