/*
 * Keeps one page per tab and runs an operation on all page models as a single step. The four drag
 * hooks go through ChangePages, so tabs, their texts and the page widgets stay where they are and
 * only the values travel between channels.
 */
#include "recorder/CChannelTabCtrl.h"

#include "recorder/ChannelTabOperations.h"
#include "recorder/SettingTexts.h"

namespace recorder {

void CChannelTabCtrl::AddPage(CChannelPageDlg* page) {
    pages_.push_back(page);
    // Counted after the push, so the page at index 0 gets the number 1.
    addTab(QString::asprintf(texts::kTabTextFormat, int(pages_.size())));
}

CChannelPageDlg* CChannelTabCtrl::GetPage(int index) const {
    // An index outside the pages, such as -1 for no tab, gives null.
    return index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr;
}

void CChannelTabCtrl::ChangePages(
    const std::function<void(std::span<ChannelPageModel* const>)>& operation) {
    std::vector<ChannelPageModel*> models;
    for (CChannelPageDlg* page : pages_) {
        page->ReadControls();
        models.push_back(&page->Model());
    }
    operation(models);
    for (CChannelPageDlg* page : pages_) page->ShowControls();
}

void CChannelTabCtrl::ResetTab(int source) {
    ChangePages([source](auto pages) { tabs::ResetTab(pages, source); });
}

void CChannelTabCtrl::SwapTab(int source, int target) {
    ChangePages([source, target](auto pages) { tabs::SwapTab(pages, source, target); });
}

void CChannelTabCtrl::CopyTab(int source, int target) {
    ChangePages([source, target](auto pages) { tabs::CopyTab(pages, source, target); });
}

void CChannelTabCtrl::MoveTab(int source, int target) {
    ChangePages([source, target](auto pages) { tabs::MoveTab(pages, source, target); });
}

} // namespace recorder
