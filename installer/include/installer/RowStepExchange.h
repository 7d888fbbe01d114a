#pragma once
// Synchronize Selected and Compare Selected, the view's side: one step per checked row, in row
// order. A step sends the row's values (synchronize) or a query for its MAC (compare) and ends
// with that device's reply or with the time-out, which marks the row. A reply counts only when
// it carries the current row's MAC, so a late or repeated answer never ends another row's step.
#include "installer/CFenwitDoc.h"
#include "installer/DeviceRows.h"
#include "installer/NetCommControl.h"

#include <algorithm>
#include <vector>

namespace installer {

class RowStepExchange : public NetCommOwner {
public:
    // operation is kNetCommSynchronize or kNetCommCompare; checkedRows in row order.
    RowStepExchange(int operation, CFenwitDoc& doc, DeviceRows& rows, std::vector<int> checkedRows);

    // Clears the mark of every checked row (before the exchange starts).
    void ClearRowMarks();

    void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) override;

    // The dialog's list and index: the checked rows and the current position in them.
    std::vector<int>* GetList() { return &rows_; }
    int* GetIndex() { return &position_; }

private:
    bool AtRow() const { return position_ >= 0 && size_t(position_) < rows_.size(); }
    void SendStep(NetCommControl& dialog);
    void Advance(NetCommControl& dialog);
    void OnReply(NetCommControl& dialog, const CServerProp& reply);
    void MarkRest();

    int operation_;
    CFenwitDoc& doc_;
    DeviceRows& view_;
    std::vector<int> rows_;
    int position_ = 0;
    std::string currentMac_;
};

} // namespace installer
