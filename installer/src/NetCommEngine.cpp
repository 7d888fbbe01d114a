/*
 * Runs one network exchange behind a progress dialog, turning dialog, timer and socket callbacks
 * into events for the owner, which decides what happens next. The sends register this object as
 * the socket's sink, so replies and errors come back here. Once ended_ is set, no event goes out
 * and no send or timer starts.
 */
#include "installer/NetCommEngine.h"

#include <algorithm>

namespace installer {

NetCommEngine::NetCommEngine(int operation, CDeviceSocket* socket, NetCommOwner* owner, void* list,
                             int* index, NetCommWindow& window)
    : operation_(operation), socket_(socket), owner_(owner), list_(list), index_(index),
      window_(window) {}

// Only resets the bar and announces the start; it sends nothing and starts no timer itself.
void NetCommEngine::OnInitDialog() {
    SetProgressPos(0);
    PostEvent(kNetCommStart);
}

// The timer is never restarted: once the bar is full every tick sends the time-out again,
// until the owner resets the bar.
void NetCommEngine::OnTimer(int id) {
    if (ended_ || id != kTimerId) return;
    // From 0, kProgressUpper ticks fill the bar, and the tick after that is the first to report a
    // time-out.
    if (progress_ < kProgressUpper)
        SetProgressPos(progress_ + 1);
    else
        PostEvent(kNetCommTimeout);
}

void NetCommEngine::OnCancel() {
    if (ended_) return;
    // Must precede End, which sets ended_ and would silence this event.
    PostEvent(kNetCommStopped);
    End(kDialogCancel);
}

void NetCommEngine::OnSocketError(const std::string& text) { PostEvent(kNetCommError, &text); }

void NetCommEngine::OnSocketReply(const CServerProp& prop) {
    PostEvent(kNetCommReply, nullptr, &prop);
}

void NetCommEngine::StartTimer(int ms) {
    if (!ended_) window_.SetTimer(kTimerId, ms);
}

bool NetCommEngine::SendQueryAll() { return socket_ && !ended_ && socket_->QueryAll(this); }

bool NetCommEngine::SendQuery(const std::string& macText) {
    return socket_ && !ended_ && socket_->Query(macText, this);
}

bool NetCommEngine::SendSet(const CServerProp& prop) {
    return socket_ && !ended_ && socket_->SendSet(prop, this);
}

void NetCommEngine::SetProgressPos(int pos) {
    progress_ = std::clamp(pos, 0, kProgressUpper);
    window_.ShowProgress(progress_, kProgressUpper);
}

void NetCommEngine::Finish() {
    if (ended_) return;
    ended_ = true; // latched before the pause, so nothing arriving during it is delivered
    window_.DisableStop();
    SetProgressPos(kProgressUpper);
    window_.Pause(kFinishPauseMs);
    // Closed by hand, because End would return at once with ended_ already set.
    result_ = kDialogOk;
    window_.EndDialog(kDialogOk);
}

// Closes like OnCancel but without telling the owner.
void NetCommEngine::Abort() { End(kDialogCancel); }

void NetCommEngine::End(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    window_.EndDialog(result);
}

// The record only points at the caller's text and device, which may be locals as in
// CDeviceSocket::Report, so the owner must copy whatever it keeps beyond the call.
void NetCommEngine::PostEvent(int event, const std::string* text, const CServerProp* object) {
    if (ended_ || !owner_) return;
    NetCommEvent record;
    record.operation = operation_;
    record.event = event;
    record.object = object;
    record.text = text;
    record.list = list_;
    record.index = index_;
    owner_->OnNetCommEvent(*this, record);
}

} // namespace installer
