/*
 * Keeps the rows of a device list in step with the document and carries out the commands that work
 * on them. The MAC text in a row links the two sides: GetRowProp leads from a row to its device,
 * and FindRow from a MAC to its row by way of rowIndex_. Rows are added through AppendRow and
 * rewritten through FillRow, so that the index learns of new rows and changed MACs. Selected rows
 * feed cut, copy, delete, property and open web, while checked rows feed batch setting,
 * synchronize and compare. Network commands first obtain a socket and then hand an exchange object
 * to RunNetComm.
 */
#include "installer/CFenwitView.h"

#include "installer/ClipboardBlock.h"
#include "installer/FenwitCommands.h"
#include "installer/InstallerTexts.h"
#include "installer/OpenWebUrl.h"
#include "installer/RowStepExchange.h"
#include "installer/SearchExchange.h"

namespace installer {

// With nothing left out the text is empty, which OnSearch passes on too, so an earlier search's
// message goes away. With 200 listed and 5 left out it begins "200 devices listed; 5 more answers
// were left out".
std::string SearchLeftOutText(size_t listed, size_t leftOut) {
    if (leftOut == 0) return {};
    return std::to_string(listed) + " devices listed; " + std::to_string(leftOut) +
           " more answers were left out (a search lists at most " +
           std::to_string(SearchExchange::kMostDevices) + " devices).";
}

// The index is told which column holds its key. The list itself is not filled here; that takes an
// OnUpdate.
CFenwitView::CFenwitView(CFenwitDoc& doc, ListControl& list, ViewServices services)
    : doc_(doc), list_(list), services_(services), rowIndex_(kColumnMac) {}

void CFenwitView::OnUpdate() {
    list_.DeleteAllItems();
    // Must come between emptying the list and the first AppendRow: the index then counts from row
    // 0 and accepts each appended row without a rebuild.
    rowIndex_.Cleared();
    doc_.ForEach([this](const std::string&, CServerProp& prop) { AppendRow(prop); });
}

// Returns -1 when no row has this MAC. Although const, the call may rebuild the index.
int CFenwitView::FindRow(const std::string& macText) const {
    return rowIndex_.Find(list_, macText);
}

std::string CFenwitView::GetRowMacText(int row) const { return list_.GetItemText(row, kColumnMac); }

// The result is null when the document has no device for the row's MAC, so callers test it before
// use.
CServerProp* CFenwitView::GetRowProp(int row) { return doc_.Lookup(GetRowMacText(row)); }

void CFenwitView::FillRow(int row, const CServerProp& prop) {
    // This comparison has to precede WriteRow, which overwrites the old MAC. An unchanged MAC
    // keeps the index valid, so rewriting other fields costs no rebuild.
    if (list_.GetItemText(row, kColumnMac) != prop.MacText()) rowIndex_.Invalidate();
    WriteRow(row, prop);
}

void CFenwitView::WriteRow(int row, const CServerProp& prop) {
    // Field 0 lands in the MAC column and the later fields in the columns to its right, so field
    // order and column order must stay the same.
    for (int field = 0; field < kServerPropFieldCount; ++field)
        list_.SetItemText(row, kColumnMac + field, prop.GetFieldText(field));
    // The model is no field of its own but is derived from the MAC, so it is rewritten whenever
    // the row is.
    list_.SetItemText(row, kColumnModel, std::string(ModelNameOf(prop.mac)));
}

int CFenwitView::AppendRow(const CServerProp& prop) {
    const int row = list_.AppendItem();
    list_.SetItemImage(row, kRowImageNone);
    // WriteRow rather than FillRow: the new row's MAC cell does not hold this MAC yet, so FillRow
    // would invalidate the index on every append.
    WriteRow(row, prop);
    rowIndex_.Appended(row, prop.MacText());
    return row;
}

// A device without a row (which only a list out of step with the document could show) gets one.
void CFenwitView::UpdateRowOf(const CServerProp& prop) {
    const int row = FindRow(prop.MacText());
    if (row < 0)
        AppendRow(prop);
    else
        FillRow(row, prop);
}

// Any nonzero image becomes the mark; zero takes it away.
void CFenwitView::SetRowImage(int row, int image) {
    list_.SetItemImage(row, image ? kRowImageMark : kRowImageNone);
}

bool CFenwitView::IsCommandEnabled(int id) {
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_DELETE: return !SelectedRows(list_).empty();
    case ID_EDIT_PASTE: return services_.clipboard.hasData(CServerProp::GetClipboardFormat());
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_CLEAR_ALL: return list_.GetItemCount() > 0;
    case ID_INSERT_SERVER:
    case ID_SEARCH: return true;
    case ID_OPEN_WEB:
    case ID_PROPERTY: return SelectedRows(list_).size() == 1;
    // Both ends of the range are repeated in OnBatchSetting, because OnCommand does not ask this
    // method first.
    case ID_BATCH_SETTING: {
        const size_t checked = CheckedRows(list_).size();
        return checked >= 1 && checked <= size_t(kMostBatchRows);
    }
    case ID_SYNCHRONIZE:
    case ID_COMPARE: return !CheckedRows(list_).empty();
    default: return false;
    }
}

// True means that the id belongs to this view, not that the command did anything: a cancelled
// dialog still gives true. Other ids give false, so the caller can handle them elsewhere.
bool CFenwitView::OnCommand(int id) {
    switch (id) {
    case ID_EDIT_CUT: OnEditCut(); break;
    case ID_EDIT_COPY: OnEditCopy(); break;
    case ID_EDIT_PASTE: OnEditPaste(); break;
    case ID_EDIT_DELETE: OnEditDelete(); break;
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); break;
    case ID_EDIT_CLEAR_ALL: OnEditClearAll(); break;
    case ID_INSERT_SERVER: OnInsertServer(); break;
    case ID_OPEN_WEB: OnOpenWeb(); break;
    case ID_PROPERTY: OnProperty(); break;
    case ID_SEARCH: OnSearch(); break;
    case ID_BATCH_SETTING: OnBatchSetting(); break;
    case ID_SYNCHRONIZE: OnSynchronize(); break;
    case ID_COMPARE: OnCompare(); break;
    default: return false;
    }
    return true;
}

// The rows are deleted only once their block is on the clipboard: a Cut whose copy failed
// would otherwise lose the devices.
void CFenwitView::OnEditCut() {
    if (OnEditCopy()) OnEditDelete();
}

// A row whose device is missing from the document is left out of the block.
bool CFenwitView::OnEditCopy() {
    std::vector<CServerProp> props;
    for (int row : SelectedRows(list_))
        if (const CServerProp* prop = GetRowProp(row)) props.push_back(*prop);
    const std::vector<uint8_t> block = EncodeClipboardBlock(props);
    // The string is built from the block's two ends, so zero bytes inside the block do not cut it
    // short.
    return services_.clipboard.setData(CServerProp::GetClipboardFormat(),
                                       std::string(block.begin(), block.end()));
}

// Pasted devices replace listed ones without asking; rows keep their State image.
void CFenwitView::OnEditPaste() {
    const platform::ClipboardRead read =
        services_.clipboard.getData(CServerProp::GetClipboardFormat());
    if (read.status != platform::ClipboardStatus::Ok) return;
    // The span only views read.data, so read has to live until decoding is done.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(read.data.data()),
                                         read.data.size());
    for (const CServerProp& prop : DecodeClipboardBlock(bytes)) {
        doc_.AddOrReplace(prop, true);
        const int row = FindRow(prop.MacText());
        if (row < 0)
            AppendRow(prop);
        else
            FillRow(row, prop);
    }
    doc_.SetModifiedFlag();
}

void CFenwitView::OnEditDelete() {
    const std::vector<int> rows = SelectedRows(list_);
    // Deletes from the bottom up so that the row numbers still to come stay right. With rows 2 and
    // 5, deleting 2 first would move the old row 5 to 4, and the next step would hit its
    // neighbour.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // The MAC must be read while the row still exists.
        doc_.Remove(GetRowMacText(*row));
        list_.DeleteItem(*row);
    }
    rowIndex_.Invalidate(); // the rows after each deleted one moved up
    doc_.SetModifiedFlag();
}

// Sets the check boxes, not the selection, so it feeds batch setting, synchronize and compare but
// not cut, copy or delete.
void CFenwitView::OnEditSelectAll() {
    for (int row = 0; row < list_.GetItemCount(); ++row) list_.SetCheck(row, true);
}

void CFenwitView::OnEditClearAll() {
    for (int row = 0; row < list_.GetItemCount(); ++row) list_.SetCheck(row, false);
}

void CFenwitView::OnInsertServer() {
    CServerProp prop;
    if (!services_.dialogs.EditServerProp(prop, true)) return;
    // The first try may not replace; a false result is taken to mean that the MAC is listed
    // already, and only a Yes leads to the replacing call. Any other answer leaves document, row
    // and modified flag alone.
    if (doc_.AddOrReplace(prop, false)) {
        UpdateRowOf(prop);
    } else {
        const int answer = services_.messages.show(
            {std::string(texts::kAppTitle), std::string(texts::kReplaceQuestion),
             platform::MB_YESNO | platform::MB_ICONQUESTION});
        if (answer != platform::IDYES) return;
        doc_.AddOrReplace(prop, true);
        UpdateRowOf(prop);
    }
    doc_.SetModifiedFlag();
}

// The dialog edits a copy that goes back without its MAC, so the entry keeps its key even if
// the read-only MAC field were changed.
void CFenwitView::OnProperty() {
    const std::vector<int> rows = SelectedRows(list_);
    if (rows.size() != 1) return;
    CServerProp* prop = GetRowProp(rows[0]);
    if (!prop) return;
    CServerProp edited = *prop;
    if (!services_.dialogs.EditServerProp(edited, false)) return;
    prop->CopyFrom(edited, false);
    FillRow(rows[0], *prop);
    doc_.SetModifiedFlag();
}

void CFenwitView::OnOpenWeb() {
    const std::vector<int> rows = SelectedRows(list_);
    if (rows.size() != 1) return;
    services_.urls.openUrl(FormatOpenWebUrl(list_.GetItemText(rows[0], kColumnIpAddress),
                                            list_.GetItemText(rows[0], kColumnHttpPort)));
}

void CFenwitView::OnBatchSetting() {
    const std::vector<int> checked = CheckedRows(list_);
    if (checked.empty() || checked.size() > size_t(kMostBatchRows)) return;
    const std::vector<int> selected = SelectedRows(list_);
    CServerProp values;
    // The dialog starts with the first selected device, even if that one is not checked, or else
    // with the first checked one. If the document lacks it, the default values stay.
    if (const CServerProp* first = GetRowProp(selected.empty() ? checked[0] : selected[0]))
        values = *first;
    bool increase = true;
    if (!services_.dialogs.EditBatchSetting(values, int(checked.size()), increase)) return;
    ApplyBatch(values, increase, checked);
}

void CFenwitView::ApplyBatch(const CServerProp& values, bool increase,
                             const std::vector<int>& checked) {
    const std::string start = values.GetFieldText(kFieldIpAddress);
    for (size_t i = 0; i < checked.size(); ++i) {
        CServerProp* prop = GetRowProp(checked[i]);
        if (!prop) continue;
        // Copies without the MAC, so each device keeps its own key while taking the shared values.
        prop->CopyFrom(values, false);
        // Set after the copy so that this address is the one that stays. The offset is the
        // position among the checked rows: three rows get offsets 0, 1 and 2, and a row skipped
        // above leaves its number unused.
        prop->SetFieldText(kFieldIpAddress, increase ? FormatIpPlus(start, int(i)) : start);
        FillRow(checked[i], *prop);
    }
    doc_.SetModifiedFlag();
}

void CFenwitView::OnSearch() {
    std::unique_ptr<CDeviceSocket> socket =
        CreateExchangeSocket(services_.exchanges, services_.messages);
    // CreateExchangeSocket has already told the user about the failure.
    if (!socket) return;
    SearchExchange search;
    services_.exchanges.RunNetComm(kNetCommSearch, *socket, search, search.GetList(), nullptr);
    // Runs whatever RunNetComm returned, so the outcome of the dialog does not decide whether
    // collected answers are applied.
    search.Apply(doc_, *this);
    // Every search replaces the text: it tells of this search only.
    if (onStatusText)
        onStatusText(SearchLeftOutText(search.GetCollected().size(), search.GetLeftOut()));
}

void CFenwitView::OnSynchronize() { RunRowSteps(kNetCommSynchronize); }

void CFenwitView::OnCompare() { RunRowSteps(kNetCommCompare); }

void CFenwitView::RunRowSteps(int operation) {
    RowStepExchange exchange(operation, doc_, *this, CheckedRows(list_));
    // Done before the socket is requested, so it happens even when no exchange can start.
    exchange.ClearRowMarks();
    std::unique_ptr<CDeviceSocket> socket =
        CreateExchangeSocket(services_.exchanges, services_.messages);
    if (!socket) return;
    services_.exchanges.RunNetComm(operation, *socket, exchange, exchange.GetList(),
                                   exchange.GetIndex());
}

void CFenwitView::OnDoubleClick() {
    if (SelectedRows(list_).size() == 1) OnProperty();
}

} // namespace installer
