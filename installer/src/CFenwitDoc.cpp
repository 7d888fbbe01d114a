/*
 * Keeps the device list as a map from MAC text to device properties and turns it into archive
 * bytes and back. Opening reads the whole file, parses it into a separate map and only then swaps
 * that in. The modified flag is cleared by a new document, a load and a successful save.
 */
#include "installer/CFenwitDoc.h"

#include "installer/FwpArchive.h"
#include "platform/ReadWholeFile.h"
#include "platform/ReplaceFileSafely.h"

#include <cerrno>

namespace installer {

bool CFenwitDoc::OnNewDocument() {
    DeleteContents();
    modified_ = false;
    return true;
}

void CFenwitDoc::DeleteContents() { m_pDeviceMap.clear(); }

std::vector<uint8_t> CFenwitDoc::StoreBytes() const { return StoreDeviceMap(m_pDeviceMap); }

// The old list goes even when parsing fails, so a bad file leaves an empty, unmodified document
// and the reason in error.
bool CFenwitDoc::LoadBytes(std::span<const uint8_t> bytes, std::string& error) {
    DeviceMap loaded;
    const bool ok = LoadDeviceMap(bytes, loaded, error);
    OnNewDocument();
    if (ok) m_pDeviceMap = std::move(loaded);
    return ok;
}

bool CFenwitDoc::OnOpenDocument(const std::string& path, std::string& error, bool* reset) {
    if (reset) *reset = false;
    std::vector<uint8_t> bytes;
    // Through the platform's open: a FIFO, folder or device is refused at once.
    if (const int failure = platform::ReadWholeFile(path, kLargestFile, bytes, &error)) {
        error =
            failure == EFBIG ? path + " is too large to be a device list" : "cannot open " + error;
        return false;
    }
    // From here the old contents are lost whatever LoadBytes returns; a file that could not be
    // read leaves them untouched and reset false.
    if (reset) *reset = true;
    return LoadBytes(bytes, error);
}

bool CFenwitDoc::OnSaveDocument(const std::string& path, std::string& error) {
    if (!platform::ReplaceFileSafely(path, StoreBytes(), platform::kNewFileMode, &error))
        return false;
    modified_ = false;
    return true;
}

// False means that a differing entry with this MAC exists and was kept because replace is off; an
// identical one counts as success.
bool CFenwitDoc::AddOrReplace(const CServerProp& prop, bool replace) {
    const auto [entry, added] = m_pDeviceMap.try_emplace(prop.MacText(), prop);
    if (added || entry->second.IsEqual(prop)) return true;
    if (!replace) return false;
    entry->second.CopyFrom(prop, true);
    return true;
}

bool CFenwitDoc::Remove(const std::string& macText) {
    m_pDeviceMap.erase(macText);
    return true;
}

// The callback may edit a device but must not add or remove entries; a changed MAC would leave the
// device under its old key.
void CFenwitDoc::ForEach(const std::function<void(const std::string&, CServerProp&)>& fn) {
    for (auto& [key, prop] : m_pDeviceMap) fn(key, prop);
}

bool CFenwitDoc::Lookup(const std::string& macText, CServerProp*& out) {
    out = Lookup(macText);
    return out != nullptr;
}

CServerProp* CFenwitDoc::Lookup(const std::string& macText) {
    const auto entry = m_pDeviceMap.find(macText);
    return entry == m_pDeviceMap.end() ? nullptr : &entry->second;
}

} // namespace installer
