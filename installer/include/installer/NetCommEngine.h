#pragma once
// The heart of the progress dialog `CNetCommDlg`, without Qt: the 200 ms pacing clock, the
// progress from 0 to 10, the time-out, and the delivery of every happening to the owner as a
// `NetCommEvent`. The first of Finish, Abort and Stop ends the exchange for good: later events,
// ticks and Stops are dropped.
#include "installer/CDeviceSocket.h"
#include "installer/NetCommControl.h"
#include "installer/NetCommWindow.h"

namespace installer {

class NetCommEngine : public CDeviceSocketSink, public NetCommControl {
public:
    static constexpr int kTimerId = 100;
    static constexpr int kProgressUpper = 10;
    static constexpr int kFinishPauseMs = 500;

    NetCommEngine(int operation, CDeviceSocket* socket, NetCommOwner* owner, void* list, int* index,
                  NetCommWindow& window);

    // Progress 0 of 10, then the start event.
    void OnInitDialog();
    void OnTimer(int id);
    // Stop, Enter, Escape and the close box: the stopped event, then cancel.
    void OnCancel();

    void OnSocketError(const std::string& text) override;
    void OnSocketReply(const CServerProp& prop) override;

    void StartTimer(int ms) override;
    bool SendQueryAll() override;
    bool SendQuery(const std::string& macText) override;
    bool SendSet(const CServerProp& prop) override;
    void SetProgressPos(int pos) override;
    void Finish() override;
    void Abort() override;

    bool HasEnded() const { return ended_; }
    int GetResult() const { return result_; }
    int GetProgressPos() const { return progress_; }

private:
    void PostEvent(int event, const std::string* text = nullptr,
                   const CServerProp* object = nullptr);
    void End(int result);

    int operation_;
    CDeviceSocket* socket_;
    NetCommOwner* owner_;
    void* list_;
    int* index_;
    NetCommWindow& window_;
    int progress_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace installer
