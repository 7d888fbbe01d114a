#pragma once
// ClipboardService on QClipboard: text as UTF-8, binary blocks under their MIME type.
#include "platform/ClipboardService.h"

namespace platform {

class QtClipboard final : public ClipboardService {
public:
    ClipboardRead getText() override;
    bool setText(const std::string& text) override;
    bool hasData(const std::string& mimeType) override;
    ClipboardRead getData(const std::string& mimeType) override;
    bool setData(const std::string& mimeType, const std::string& bytes) override;
};

} // namespace platform
