#include "installer/RowStepExchange.h"

namespace installer {

RowStepExchange::RowStepExchange(int operation, CFenwitDoc& doc, DeviceRows& rows,
                                 std::vector<int> checkedRows)
    : operation_(operation), doc_(doc), view_(rows), rows_(std::move(checkedRows)) {}

void RowStepExchange::ClearRowMarks() {
    for (int row : rows_) view_.SetRowImage(row, kRowImageNone);
}

void RowStepExchange::OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) {
    switch (event.event) {
    case kNetCommStart:
        position_ = 0;
        SendStep(dialog);
        dialog.StartTimer(200);
        break;
    case kNetCommTimeout:
        if (AtRow()) view_.SetRowImage(rows_[size_t(position_)], kRowImageMark);
        Advance(dialog);
        break;
    case kNetCommReply:
        if (event.object) OnReply(dialog, *event.object);
        break;
    case kNetCommError:
        MarkRest();
        dialog.Abort();
        break;
    case kNetCommStopped: MarkRest(); break;
    default: break;
    }
}

// A step that sends nothing (no values for the row, or a set for every device at once, which
// the socket refuses) simply ends by time-out and marks the row.
void RowStepExchange::SendStep(NetCommControl& dialog) {
    if (rows_.empty()) {
        dialog.Finish();
        return;
    }
    if (!AtRow()) return;
    currentMac_ = view_.GetRowMacText(rows_[size_t(position_)]);
    if (operation_ == kNetCommCompare) {
        dialog.SendQuery(currentMac_);
        return;
    }
    if (const CServerProp* prop = doc_.Lookup(currentMac_)) dialog.SendSet(*prop);
}

void RowStepExchange::Advance(NetCommControl& dialog) {
    if (!AtRow()) return;
    ++position_;
    if (!AtRow()) {
        dialog.Finish();
        return;
    }
    SendStep(dialog);
    dialog.SetProgressPos(0);
}

void RowStepExchange::OnReply(NetCommControl& dialog, const CServerProp& reply) {
    if (!AtRow() || reply.MacText() != currentMac_) return;
    if (operation_ == kNetCommCompare) {
        const CServerProp* listed = doc_.Lookup(currentMac_);
        const bool same = listed && listed->IsEqual(reply);
        view_.SetRowImage(rows_[size_t(position_)], same ? kRowImageNone : kRowImageMark);
    }
    Advance(dialog);
}

// After an error or Stop, the rows that got no answer are marked.
void RowStepExchange::MarkRest() {
    for (size_t at = size_t(std::max(position_, 0)); at < rows_.size(); ++at)
        view_.SetRowImage(rows_[at], kRowImageMark);
}

} // namespace installer
