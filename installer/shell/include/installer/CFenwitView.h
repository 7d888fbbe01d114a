#pragma once
// The device list view's logic: one row per document entry (State image, model, the eight
// fields), the Edit, View and Tool commands with their enabling rules, and the rows the network
// exchanges mark. It works on a ListControl, so the Qt list stays a thin window.
//
// "Selected" rows are the highlighted ones (Cut, Copy, Delete, Open Web, Property); Batch
// Setting, Synchronize and Compare act on the checked rows.
#include "installer/CFenwitDoc.h"
#include "installer/DeviceRows.h"
#include "installer/ExchangeRunner.h"
#include "installer/ListControl.h"
#include "installer/RowIndex.h"
#include "installer/ViewDialogs.h"
#include "platform/ClipboardService.h"
#include "platform/MessageBoxService.h"
#include "platform/UrlOpener.h"

#include <functional>
#include <string>
#include <vector>

namespace installer {

struct ViewServices {
    platform::MessageBoxService& messages;
    platform::ClipboardService& clipboard;
    platform::UrlOpener& urls;
    ViewDialogs& dialogs;
    ExchangeRunner& exchanges;
};

// The status-bar text after a search: how many answers it left out, or nothing.
std::string SearchLeftOutText(size_t listed, size_t leftOut);

class CFenwitView : public DeviceRows {
public:
    // Batch Setting takes at most this many checked rows (the last address stays below 255).
    static constexpr int kMostBatchRows = 254;

    CFenwitView(CFenwitDoc& doc, ListControl& list, ViewServices services);

    // Shows a message in the frame's status bar (set by the frame; empty clears it). Every
    // search sets it.
    std::function<void(const std::string&)> onStatusText;

    CFenwitDoc& GetDocument() { return doc_; }
    ListControl& GetListCtrl() { return list_; }

    // Rebuilds every row from the document (after New and Open); State images start empty.
    void OnUpdate();

    // Row operations.
    int FindRow(const std::string& macText) const override;
    std::string GetRowMacText(int row) const override;
    // The document's object of the row, or null when the document has none.
    CServerProp* GetRowProp(int row);
    void FillRow(int row, const CServerProp& prop) override;
    int AppendRow(const CServerProp& prop) override;
    void UpdateRowOf(const CServerProp& prop);
    void SetRowImage(int row, int image) override;

    // The command-update handlers: whether a command of the Edit, View or Tool menu may run.
    // Commands the view does not handle answer false.
    bool IsCommandEnabled(int id);
    // Runs a command of the view; false for an id it does not handle. Runs it whatever its
    // enabling (the handlers themselves stay safe).
    bool OnCommand(int id);

    void OnEditCut();
    // True when the block is on the clipboard.
    bool OnEditCopy();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditSelectAll();
    void OnEditClearAll();
    void OnInsertServer();
    void OnProperty();
    void OnOpenWeb();
    void OnBatchSetting();
    void OnSearch();
    void OnSynchronize();
    void OnCompare();
    // The list's double click: Property when exactly one row is selected.
    void OnDoubleClick();

private:
    void RunRowSteps(int operation);
    void ApplyBatch(const CServerProp& values, bool increase, const std::vector<int>& checked);
    void WriteRow(int row, const CServerProp& prop);

    CFenwitDoc& doc_;
    ListControl& list_;
    ViewServices services_;
    mutable RowIndex rowIndex_; // the list is written only through the view
};

} // namespace installer
