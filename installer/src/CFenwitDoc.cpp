#include "installer/CFenwitDoc.h"

#include "installer/FwpArchive.h"
#include "platform/ReplaceFileSafely.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace installer {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot open " + path);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) error = systemError("cannot read " + path);
    if (ok && uint64_t(info.st_size) > CFenwitDoc::kLargestFile) {
        error = path + " is too large to be a device list";
        ok = false;
    }
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = systemError("cannot read " + path);
                ok = false;
            } else {
                done += size_t(n);
            }
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

bool CFenwitDoc::OnNewDocument() {
    DeleteContents();
    modified_ = false;
    return true;
}

void CFenwitDoc::DeleteContents() { m_pDeviceMap.clear(); }

std::vector<uint8_t> CFenwitDoc::StoreBytes() const { return StoreDeviceMap(m_pDeviceMap); }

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
    if (!readWholeFile(path, bytes, error)) return false;
    if (reset) *reset = true;
    return LoadBytes(bytes, error);
}

bool CFenwitDoc::OnSaveDocument(const std::string& path, std::string& error) {
    if (!platform::ReplaceFileSafely(path, StoreBytes(), platform::kNewFileMode, &error)) return false;
    modified_ = false;
    return true;
}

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
