/*
 * Text and binary blocks share one map keyed by MIME type, and reads and writes of both kinds pass
 * through the same two private helpers, so storing either kind replaces the other.
 */
#pragma once
// A ClipboardService in memory for tests; setUnavailable makes it refuse like a clipboard that
// cannot be opened.
#include "platform/ClipboardService.h"

#include <map>

namespace platform {

class FakeClipboard final : public ClipboardService {
public:
    // Leaves the contents alone: what was stored before reads back once this is set to false
    // again.
    void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
    ClipboardRead getText() override { return read(kText); }
    bool setText(const std::string& text) override { return write(kText, text); }
    // False also while unavailable; only a read tells that from a missing type.
    bool hasData(const std::string& mimeType) override {
        return !unavailable_ && contents_.count(mimeType) != 0;
    }
    ClipboardRead getData(const std::string& mimeType) override { return read(mimeType); }
    bool setData(const std::string& mimeType, const std::string& bytes) override {
        return write(mimeType, bytes);
    }

private:
    // An ordinary key, so getData("text/plain") returns what setText stored.
    static constexpr const char* kText = "text/plain";
    ClipboardRead read(const std::string& key) const {
        if (unavailable_) return {ClipboardStatus::Unavailable, {}};
        auto found = contents_.find(key);
        if (found == contents_.end()) return {ClipboardStatus::NoData, {}};
        return {ClipboardStatus::Ok, found->second};
    }
    // A refused write keeps the old contents; a successful one leaves exactly one entry, so
    // getText after setData of another type gives NoData.
    bool write(const std::string& key, const std::string& value) {
        if (unavailable_) return false;
        contents_.clear(); // a new owner empties the clipboard first
        contents_[key] = value;
        return true;
    }
    std::map<std::string, std::string> contents_;
    bool unavailable_ = false;
};

} // namespace platform
