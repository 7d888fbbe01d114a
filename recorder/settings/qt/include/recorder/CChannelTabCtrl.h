#pragma once
// The channel tabs "NET.1" to "NET.16", each carrying its page. Move, Copy, Swap and Reset act
// on the pages' controls (tabs::MoveTab and the others); records change when pages are stored.
#include "recorder/CChannelPageDlg.h"
#include "recorder/CDragTabCtrl.h"

#include <functional>
#include <span>
#include <vector>

namespace recorder {

class CChannelTabCtrl : public CDragTabCtrl {
public:
    using CDragTabCtrl::CDragTabCtrl;

    // Inserts the next tab with its page.
    void AddPage(CChannelPageDlg* page);
    CChannelPageDlg* GetPage(int index) const;
    int PageCount() const { return int(pages_.size()); }

    void ResetTab(int source) override;
    void SwapTab(int source, int target) override;
    void CopyTab(int source, int target) override;
    void MoveTab(int source, int target) override;

    // The widgets of every page into its model, the operation, the models back into the widgets.
    void ChangePages(const std::function<void(std::span<ChannelPageModel* const>)>& operation);

private:
    std::vector<CChannelPageDlg*> pages_;
};

} // namespace recorder
