#pragma once
// The clipboard: text, and binary blocks under a private MIME type (the stand-in for a
// registered clipboard format).
#include <string>

namespace platform {

enum class ClipboardStatus { Ok, NoData, Unavailable };

struct ClipboardRead {
    ClipboardStatus status = ClipboardStatus::NoData;
    std::string data; // text as UTF-8, or the block's bytes
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual ClipboardRead getText() = 0;
    virtual bool setText(const std::string& text) = 0;
    virtual bool hasData(const std::string& mimeType) = 0;
    virtual ClipboardRead getData(const std::string& mimeType) = 0;
    // Replaces the clipboard's contents with the block.
    virtual bool setData(const std::string& mimeType, const std::string& bytes) = 0;
};

} // namespace platform
