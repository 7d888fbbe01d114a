/*
 * Connects the view's dialog interface to the modal Qt dialogs; parent, message service and
 * exchange runner are kept for each call.
 */
#pragma once
// The view's dialogs as Qt windows: `CServerPropDlg` and `CBatchSettingDlg`, modal.
#include "installer/ExchangeRunner.h"
#include "installer/ViewDialogs.h"

class QWidget;

namespace installer {

class QtViewDialogs : public ViewDialogs {
public:
    QtViewDialogs(QWidget* parent, platform::MessageBoxService& messages, ExchangeRunner& exchanges)
        : parent_(parent), messages_(messages), exchanges_(exchanges) {}

    bool EditServerProp(CServerProp& prop, bool newEntry) override;
    bool EditBatchSetting(CServerProp& prop, int count, bool& increase) override;

private:
    // Held as a plain pointer and references, not owned: what they refer to must outlive this
    // object.
    QWidget* parent_;
    platform::MessageBoxService& messages_;
    ExchangeRunner& exchanges_;
};

} // namespace installer
