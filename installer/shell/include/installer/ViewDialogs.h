#pragma once
// The modal dialogs the view's commands run: the Qt dialogs in the program, scripts in tests.
namespace installer {

class CServerProp;

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    // `CServerPropDlg` on prop: true for OK (prop then holds the dialog's fields).
    virtual bool EditServerProp(CServerProp& prop, bool newEntry) = 0;
    // `CBatchSettingDlg` for count checked rows: true for OK (prop then holds fields 1 to 7,
    // increase the state of the hidden "Increase IP" box).
    virtual bool EditBatchSetting(CServerProp& prop, int count, bool& increase) = 0;
};

} // namespace installer
