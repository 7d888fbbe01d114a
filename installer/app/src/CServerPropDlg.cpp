/*
 * Runs the property dialog for one device: a MAC edit above the shared property group, with OK,
 * Cancel and a button that sends the values to the device. The caller's entry is written only in
 * accept(), reached by OK or by a successful exchange, so cancelling leaves it unchanged. The port
 * is watched while typing, and lastPort_ holds the text to fall back to.
 */
#include "installer/CServerPropDlg.h"

#include "installer/DialogRules.h"
#include "installer/InstallerTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer {

namespace {
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
constexpr int kMacTextLength = 17; // "00-00-00-00-00-00"
// Five digits still allow 99999, which is why OnPortEdited checks the value too.
constexpr int kPortLength = 5;
} // namespace

CServerPropDlg::CServerPropDlg(CServerProp& prop, bool newEntry,
                               platform::MessageBoxService& messages, ExchangeRunner& exchanges,
                               QWidget* parent)
    : QDialog(parent), prop_(prop), messages_(messages), exchanges_(exchanges),
      mac_(new QLineEdit(this)), fields_(new PropertyGroup("IP Address", kPortLength, this)),
      synchronize_(new QPushButton(qText(texts::kSynchronizeButton), this)) {
    setWindowTitle(qText(texts::kPropertyCaption));
    auto* server = new QGroupBox("Video Server", this);
    auto* serverForm = new QFormLayout(server);
    serverForm->addRow("Mac Addr", mac_);
    mac_->setMaxLength(kMacTextLength);
    // The MAC can be typed only for a new entry; for an existing one it is shown but fixed.
    mac_->setReadOnly(!newEntry);
    mac_->setText(QString::fromStdString(prop.GetFieldText(kFieldMac)));
    mac_->selectAll(); // the first field has the focus: typing replaces it
    fields_->Show(prop);
    // Taken after Show, so the first refused edit returns to the port the dialog opened with.
    lastPort_ = fields_->Port()->text();
    // textEdited reports the user's edits only, so the setText that undoes one does not call
    // OnPortEdited again.
    connect(fields_->Port(), &QLineEdit::textEdited, this,
            [this](const QString& text) { OnPortEdited(text); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(synchronize_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CServerPropDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CServerPropDlg::reject);
    connect(synchronize_, &QPushButton::clicked, this, [this] { OnSynchronize(); });

    fields_->SetTabOrder(mac_, buttons);
    mac_->setFocus(); // the ring of stops has no start; the dialog opens on the MAC
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addWidget(fields_);
    layout->addWidget(buttons);
}

// A port above 65535 is undone at once, with the default beep.
void CServerPropDlg::OnPortEdited(const QString& text) {
    if (PortEditAccepts(text.toStdString())) {
        lastPort_ = text;
        return;
    }
    fields_->Port()->setText(lastPort_);
    messages_.beep(platform::MB_OK);
}

void CServerPropDlg::ReadFields(CServerProp& prop) const {
    prop.SetFieldText(kFieldMac, mac_->text().toStdString());
    // Starts at 1 because the MAC has its own edit and the group holds the fields after it.
    for (int field = 1; field < kServerPropFieldCount; ++field)
        prop.SetFieldText(field, fields_->FieldText(field));
}

void CServerPropDlg::accept() {
    ReadFields(prop_);
    QDialog::accept();
}

// The dialog stays open with the user's values unless the device took them.
void CServerPropDlg::OnSynchronize() {
    // The exchange works on a separate copy, so a failed one leaves the caller's entry alone; on
    // success accept() reads the controls again into that entry.
    CServerProp values;
    ReadFields(values);
    if (RunPropertySet(values, exchanges_, messages_)) accept();
}

} // namespace installer
