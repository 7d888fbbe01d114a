#pragma once
// Search Network Device, the view's side: one query for every device, replies collected for
// one step (about 2.2 s), then applied to the document and the rows whatever the ending.
#include "installer/CFenwitDoc.h"
#include "installer/DeviceRows.h"
#include "installer/NetCommControl.h"

#include <unordered_map>
#include <vector>

namespace installer {

class SearchExchange : public NetCommOwner {
public:
    // Replies are kept once per MAC (first-arrival order, last values), at most this many: a
    // bound on what a flood of forged replies can make the program hold and list.
    static constexpr size_t kMostDevices = 4096;

    explicit SearchExchange(size_t mostDevices = kMostDevices) : mostDevices_(mostDevices) {}

    void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) override;

    // The dialog's list: the collected replies.
    std::vector<CServerProp>* GetList() { return &collected_; }
    const std::vector<CServerProp>& GetCollected() const { return collected_; }
    // Replies of devices past the first kMostDevices, which were not collected.
    size_t GetLeftOut() const { return leftOut_; }

    // Adds or replaces every collected device in the document (marking it modified), then
    // appends its row or refills it and clears its mark.
    void Apply(CFenwitDoc& doc, DeviceRows& rows) const;

private:
    void Collect(const CServerProp& reply);

    size_t mostDevices_;
    size_t leftOut_ = 0;
    std::vector<CServerProp> collected_;
    std::unordered_map<std::string, size_t> byMac_;
};

} // namespace installer
