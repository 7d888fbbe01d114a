#pragma once
// What the pacing engine needs from the progress dialog's window: the Qt dialog implements it,
// tests fake it.
namespace installer {

inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

class NetCommWindow {
public:
    virtual ~NetCommWindow() = default;
    // Timer by id: OnTimer(id) every ms milliseconds until the window goes.
    virtual void SetTimer(int id, int ms) = 0;
    virtual void ShowProgress(int pos, int upper) = 0;
    virtual void DisableStop() = 0;
    // The pause before a successful close; events that arrive meanwhile are dropped.
    virtual void Pause(int ms) = 0;
    virtual void EndDialog(int result) = 0;
};

} // namespace installer
