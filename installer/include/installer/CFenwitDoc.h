#pragma once
// The installer's document: the device list, kept as a map from MAC text to values, with the
// modified flag and the ".fwp" load and save. The document always holds a map: emptying it
// leaves a fresh empty one, so no user ever meets a destroyed map.
#include "installer/DeviceMap.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace installer {

class CFenwitDoc {
public:
    // A fresh empty map, not modified.
    bool OnNewDocument();
    // Destroys every entry; the map stays, empty.
    void DeleteContents();

    // Serialize, storing: the ".fwp" bytes of the map.
    std::vector<uint8_t> StoreBytes() const;
    // Serialize, loading: replaces the map. On a damaged stream the document is left as a new,
    // empty document and error says why.
    bool LoadBytes(std::span<const uint8_t> bytes, std::string& error);

    // A file that cannot be read (a FIFO, folder or device is refused at once, without waiting)
    // leaves the document as it was; one that does not hold a device list leaves a new, empty
    // document. Either way false with a reason; reset (when given) tells whether the document
    // was started afresh.
    bool OnOpenDocument(const std::string& path, std::string& error, bool* reset = nullptr);
    // Saves by the platform's save policy (ReplaceFileSafely): a write-protected file is refused,
    // hard links, owner and group are kept, and a failed save keeps the old file and the
    // modified flag. Clears the flag on success.
    bool OnSaveDocument(const std::string& path, std::string& error);

    // Adds a copy of prop under its MAC text. An entry with other values is replaced only with
    // replace set (else false and nothing changes); equal values change nothing.
    bool AddOrReplace(const CServerProp& prop, bool replace);
    bool Remove(const std::string& macText);
    // Calls fn(key, object) for every entry in the map's order.
    void ForEach(const std::function<void(const std::string&, CServerProp&)>& fn);
    // The entry's object (owned by the document, valid until it is removed), or null.
    bool Lookup(const std::string& macText, CServerProp*& out);
    CServerProp* Lookup(const std::string& macText);
    size_t GetCount() const { return m_pDeviceMap.size(); }

    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    // Files larger than this are refused before reading (over a million devices).
    static constexpr uint64_t kLargestFile = 64ull << 20;

private:
    DeviceMap m_pDeviceMap; // kept by value: there is never a null map
    bool modified_ = false;
};

} // namespace installer
