/*
 * Holds a working copy of the channel table and one page model per channel on top of it. Loading a
 * file replaces the table and refreshes the controls, while storing goes the other way, from the
 * controls of every page into the table. Pasting reads device blocks from the clipboard and
 * changes controls only, so the table sees them at the next store.
 */
#include "recorder/ChannelSettingModel.h"

#include "platform/ClipboardService.h"
#include "platform/MessageBoxService.h"
#include "recorder/CDeviceProperty.h"
#include "recorder/SettingTexts.h"

#include <string_view>

namespace recorder {
namespace {

void tell(platform::MessageBoxService& messages, const char* text) {
    messages.show({texts::kMessageCaption, text, platform::MB_OK | platform::MB_ICONWARNING});
}

} // namespace

ChannelSettingModel::ChannelSettingModel(const ChannelTable& table, std::string defaultPassword)
    : table_(table) {
    for (size_t index = 0; index < kChannelCount; ++index) {
        // Each page points into this model's own table_, not the caller's table, so the entries
        // must keep their addresses while the pages exist.
        pages_[index] = std::make_unique<ChannelPageModel>(&table_[index], defaultPassword);
        pagePointers_[index] = pages_[index].get();
    }
    LoadAllPages();
}

void ChannelSettingModel::LoadAllPages() {
    for (auto& page : pages_) page->LoadControls();
}

// A refused page does not stop the loop: if pages 2 and 5 fail, the others are still stored and
// the failure of page 2 is returned.
std::optional<PageStoreFailure> ChannelSettingModel::StoreAllPages() {
    std::optional<PageStoreFailure> first;
    for (int index = 0; index < PageCount(); ++index) {
        auto error = Page(index).StoreControls();
        if (error && !first) first = PageStoreFailure{index, std::move(*error)};
    }
    return first;
}

SettingLoadResult ChannelSettingModel::Load(const std::string& path) {
    SettingLoadResult result = loadSettingFile(table_, path);
    // After a failed load the controls are left alone, so edits not yet stored survive.
    if (result == SettingLoadResult::Loaded) LoadAllPages();
    return result;
}

void ChannelSettingModel::Paste(platform::ClipboardService& clipboard,
                                platform::MessageBoxService& messages, int firstPage,
                                const std::function<void(int)>& showPage) {
    platform::ClipboardRead read = clipboard.getText();
    if (read.status == platform::ClipboardStatus::Unavailable)
        return tell(messages, texts::kOpenClipboardFailed);
    if (read.status != platform::ClipboardStatus::Ok)
        return tell(messages, texts::kNoDataInClipboard);
    PasteDeviceText(std::move(read.data), firstPage, showPage, messages);
}

bool ChannelSettingModel::PasteDeviceText(std::string text, int firstPage,
                                          const std::function<void(int)>& showPage,
                                          platform::MessageBoxService& messages) {
    // The text is a zero-terminated string: nothing after the first zero byte counts.
    text.resize(std::string_view(text.c_str()).size());
    const std::string_view header = texts::kDevicePropertyHeader;
    if (!text.starts_with(header)) {
        tell(messages, texts::kClipboardDataInvalid);
        return false;
    }
    text.erase(0, header.size());
    // Blocks fill consecutive pages from firstPage on. Blocks beyond the last page are ignored,
    // and a firstPage out of range pastes nothing.
    for (int page = firstPage; page >= 0 && page < PageCount() && !text.empty(); ++page) {
        CDeviceProperty device;
        if (!device.FromText(text)) {
            tell(messages, texts::kTranslateFailed);
            break;
        }
        if (showPage) showPage(page);
        PageControls& controls = Page(page).Controls();
        controls.host = device.IPAddress;
        controls.port = device.Port;
        controls.name.clear();
    }
    return true;
}

} // namespace recorder
