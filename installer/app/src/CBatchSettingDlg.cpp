/*
 * Runs the batch dialog over an entry owned by the caller. The constructor fills the shared
 * property group from it and limits the start address by the number of devices; accept() checks
 * the port first and only then writes the fields back. Cancelling, or a refused port, therefore
 * leaves the entry as it was.
 */
#include "installer/CBatchSettingDlg.h"

#include "installer/DialogRules.h"
#include "installer/InstallerTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace installer {

namespace {
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
constexpr int kPortLength = 10; // longer than a port, so the range check has something to refuse
} // namespace

CBatchSettingDlg::CBatchSettingDlg(CServerProp& prop, int count,
                                   platform::MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), prop_(prop), messages_(messages),
      fields_(new PropertyGroup("Start IP Address", kPortLength, this)),
      increase_(new QCheckBox(qText(texts::kIncreaseIp), this)) {
    setWindowTitle(qText(texts::kBatchCaption));
    fields_->Show(prop);
    // Comes after Show, so a last field already above the limit for count devices is lowered as
    // well.
    fields_->Address(kFieldIpAddress)->SetFieldRange(3, BatchStartLastFieldUpper(count));
    increase_->setChecked(true);
    // Hidden while checked: the user cannot clear it, so GetIncrease() reports true.
    increase_->setVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBatchSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBatchSettingDlg::reject);
    fields_->SetTabOrder(nullptr, buttons);
    // The ring of stops has no start: the dialog opens on the start address, ready to be typed over.
    fields_->Address(kFieldIpAddress)->Field(0)->setFocus();
    fields_->Address(kFieldIpAddress)->Field(0)->selectAll();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields_);
    layout->addWidget(increase_);
    layout->addWidget(buttons);
}

void CBatchSettingDlg::accept() {
    const auto port = BatchPortValue(fields_->FieldText(kFieldHttpPort));
    // An empty result means the text is no usable port; the early return keeps the dialog open
    // with nothing written.
    if (!port) {
        messages_.show({std::string(texts::kAppTitle),
                        "Please enter an integer between 0 and 65535.",
                        platform::MB_OK | platform::MB_ICONWARNING});
        fields_->Port()->setFocus();
        fields_->Port()->selectAll();
        return;
    }
    for (int field = 1; field < kFieldHttpPort; ++field)
        prop_.SetFieldText(field, fields_->FieldText(field));
    // The parsed number is stored, not the typed text, so leading zeros do not reach the entry.
    prop_.SetFieldText(kFieldHttpPort, std::to_string(*port));
    QDialog::accept();
}

bool CBatchSettingDlg::GetIncrease() const { return increase_->isChecked(); }

} // namespace installer
