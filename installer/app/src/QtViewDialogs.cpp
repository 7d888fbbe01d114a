/*
 * Runs the property and batch-setting dialogs modally for the view and tells it whether the user
 * accepted.
 */
#include "installer/QtViewDialogs.h"

#include "installer/CBatchSettingDlg.h"
#include "installer/CServerPropDlg.h"

namespace installer {

bool QtViewDialogs::EditServerProp(CServerProp& prop, bool newEntry) {
    CServerPropDlg dialog(prop, newEntry, messages_, exchanges_, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtViewDialogs::EditBatchSetting(CServerProp& prop, int count, bool& increase) {
    CBatchSettingDlg dialog(prop, count, messages_, parent_);
    // On cancel the caller's increase keeps its value, as it is set only after acceptance.
    if (dialog.exec() != QDialog::Accepted) return false;
    increase = dialog.GetIncrease();
    return true;
}

} // namespace installer
