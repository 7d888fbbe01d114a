/*
 * Gathers the devices that answer a query to all of them until the time-out, which is the normal
 * end here, and can then write them into the document and its rows. byMac_ maps a MAC text to an
 * index in collected_.
 */
#include "installer/SearchExchange.h"

namespace installer {

void SearchExchange::OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) {
    switch (event.event) {
    case kNetCommStart:
        dialog.SendQueryAll();
        dialog.StartTimer(200);
        break;
    case kNetCommReply:
        if (event.object) Collect(*event.object);
        break;
    case kNetCommTimeout: dialog.Finish(); break;
    case kNetCommError: dialog.Abort(); break;
    default: break;
    }
}

void SearchExchange::Collect(const CServerProp& reply) {
    const std::string mac = reply.MacText();
    const auto known = byMac_.find(mac);
    if (known != byMac_.end()) {
        // A repeated answer overwrites the earlier values but keeps its place in the order.
        collected_[known->second].CopyFrom(reply, true);
        return;
    }
    if (collected_.size() >= mostDevices_) {
        // Replies are counted here, not devices: one that answers twice adds two.
        ++leftOut_;
        return;
    }
    byMac_.emplace(mac, collected_.size());
    collected_.push_back(reply);
}

void SearchExchange::Apply(CFenwitDoc& doc, DeviceRows& rows) const {
    for (const CServerProp& prop : collected_) {
        doc.AddOrReplace(prop, true);
        doc.SetModifiedFlag();
        const int row = rows.FindRow(prop.MacText());
        if (row < 0) {
            rows.AppendRow(prop);
        } else {
            rows.FillRow(row, prop);
            rows.SetRowImage(row, kRowImageNone);
        }
    }
}

} // namespace installer
