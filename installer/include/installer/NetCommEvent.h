#pragma once
// The record the progress dialog sends its owner for everything that happens in an exchange
// (the `WM_NETCOMM_EVENT` message, delivered here as a direct call).
#include <string>

namespace installer {

class CServerProp;

// Operations.
inline constexpr int kNetCommSearch = 100; // also the property dialog's set
inline constexpr int kNetCommSynchronize = 101;
inline constexpr int kNetCommCompare = 102;

// Events (3 and 4 are never sent).
inline constexpr int kNetCommStart = 0;
inline constexpr int kNetCommTimeout = 1;
inline constexpr int kNetCommStopped = 2;
inline constexpr int kNetCommError = 5;
inline constexpr int kNetCommReply = 6;

struct NetCommEvent {
    int operation = 0;
    int event = 0;
    const CServerProp* object = nullptr; // event 6: valid only during the call
    const std::string* text = nullptr;   // event 5: valid only during the call
    void* list = nullptr;                // the dialog's list, handed back unchanged
    int* index = nullptr;                // the dialog's index, handed back unchanged
};

} // namespace installer
