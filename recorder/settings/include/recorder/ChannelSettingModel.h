#pragma once
// The logic of the Channel Setting dialog (CChannelSettingDlg) without its window: its own copy
// of the channel table, one page per record, setting files and the device-property paste. The
// caller takes Table() back into g_ChannelTable only when the dialog ends with OK.
#include "recorder/ChannelPageModel.h"
#include "recorder/ChannelTable.h"
#include "recorder/SettingFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {
class ClipboardService;
class MessageBoxService;
} // namespace platform

namespace recorder {

struct PageStoreFailure {
    int page;
    PageInputError error;
};

class ChannelSettingModel {
public:
    // Copies the table; every page is loaded from its record.
    ChannelSettingModel(const ChannelTable& table, std::string defaultPassword);
    ChannelSettingModel(const ChannelSettingModel&) = delete;
    ChannelSettingModel& operator=(const ChannelSettingModel&) = delete;

    ChannelTable& Table() { return table_; }
    const ChannelTable& Table() const { return table_; }
    ChannelPageModel& Page(int index) { return *pages_.at(size_t(index)); }
    std::span<ChannelPageModel* const> Pages() const { return pagePointers_; }
    static constexpr int PageCount() { return int(kChannelCount); }

    // The page shown first, out-of-range indexes falling back to the first page.
    void SetFirstPage(uint32_t index) { firstPage_ = index < kChannelCount ? index : 0; }
    uint32_t FirstPage() const { return firstPage_; }

    void LoadAllPages();
    // Stores every page whose input fits; the first page that does not, with its reason.
    std::optional<PageStoreFailure> StoreAllPages();

    // "Load...": the file into the table copy and every page reloaded; nothing changes unless
    // it is Loaded. "Invalid File" is the caller's to show.
    SettingLoadResult Load(const std::string& path);
    // "Save..." after StoreAllPages: false means "Unable To Save!".
    bool Save(const std::string& path, std::string* error = nullptr) const {
        return saveSettingFile(table_, path, error);
    }

    // "Paste": the clipboard's text into the pages from firstPage on, with the messages of a
    // clipboard that cannot be read.
    void Paste(platform::ClipboardService& clipboard, platform::MessageBoxService& messages,
               int firstPage, const std::function<void(int)>& showPage);
    // Each "DVR_MACHINE_PROPERTY" block fills one page's host and port and empties its NET name,
    // from firstPage up to the last page; showPage brings each page into view first. False (with
    // "Clipboard data invalid") when the header is wrong; a bad block ("Translate Failed!")
    // stops the paste, keeping the pages already filled.
    bool PasteDeviceText(std::string text, int firstPage, const std::function<void(int)>& showPage,
                         platform::MessageBoxService& messages);

private:
    ChannelTable table_;
    std::array<std::unique_ptr<ChannelPageModel>, kChannelCount> pages_;
    std::array<ChannelPageModel*, kChannelCount> pagePointers_{};
    uint32_t firstPage_ = 0;
};

} // namespace recorder
