#pragma once
// The property dialog's Synchronize: one set command, and success only when the device answers
// with exactly the values sent; anything else lets the clock run out and ends with cancel.
#include "installer/CServerProp.h"
#include "installer/NetCommControl.h"

namespace installer {

class PropertySetExchange : public NetCommOwner {
public:
    explicit PropertySetExchange(const CServerProp& values) : values_(values) {}

    void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) override;

    // The dialog's list: the values to set.
    CServerProp* GetList() { return &values_; }

private:
    CServerProp values_;
};

} // namespace installer
