/*
 * Moves one channel's settings between a record and the editable controls of its page.
 * LoadControls fills the controls from the record, the user or the tab operations change them, and
 * StoreControls checks them and writes them back. Until that store, edits, defaults and copies
 * live in the controls alone. The lists hold table row numbers as selections, with -1 for no
 * selection.
 */
#include "recorder/ChannelPageModel.h"

#include "recorder/PageInput.h"
#include "recorder/RequestTables.h"
#include "recorder/SettingTexts.h"

#include <cstdio>

namespace recorder {
namespace {

// Entries without a label are skipped, so a list position equals its table row only while such
// entries stand after the labelled ones.
template <typename Row, size_t N>
void fillList(ListControl& list, const std::array<Row, N>& table, uint32_t value) {
    list.rows.clear(); // a reload must not append a second set of rows
    for (const Row& row : table)
        if (row.Label) list.rows.emplace_back(row.Label);
    // A row past the end selects nothing: with 4 rows, 3 selects the last one and 4 gives -1.
    list.selection = value < list.rows.size() ? int(value) : -1;
}

std::string format(const char* pattern, const char* value) {
    // snprintf cuts a longer message to 159 characters and still ends it with a zero byte.
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::optional<PageInputError> checkText(PageField field, const char* label,
                                        const std::string& text) {
    if (fitsTextField(text)) return std::nullopt;
    return PageInputError{field, format(texts::kTextTooLongFormat, label)};
}

// Returns the first failure, so the order of the checks decides which box is reported. Lengths
// come first: a port of 300 digits is refused as too long, not as out of range.
std::optional<PageInputError> checkControls(const PageControls& controls) {
    const struct {
        PageField field;
        const char* label;
        const std::string& text;
    } boxes[] = {
        {PageField::Host, texts::kHostAddressLabel, controls.host},
        {PageField::Port, texts::kHostPortLabel, controls.port},
        {PageField::User, texts::kUsernameLabel, controls.user},
        {PageField::Password, texts::kPasswordLabel, controls.password},
        {PageField::Name, texts::kNetNameLabel, controls.name},
        {PageField::FilePath, texts::kFilePathLabel, controls.filePath},
    };
    for (const auto& box : boxes)
        if (auto error = checkText(box.field, box.label, box.text)) return error;
    if (!isValidPortText(controls.port))
        return PageInputError{PageField::Port, texts::kPortOutOfRange};
    if (!parseMaxSize(controls.maxSize)) {
        char text[160];
        std::snprintf(text, sizeof text, texts::kMaxSizeOutOfRangeFormat,
                      unsigned(kMaxSizeLimitMB));
        return PageInputError{PageField::MaxSize, text};
    }
    return std::nullopt;
}

} // namespace

// The page keeps the pointer and reads and writes the record through it, so the record must not be
// null and must outlive the page.
ChannelPageModel::ChannelPageModel(CHANNEL_INFO* record, std::string defaultPassword)
    : record_(record), defaultPassword_(std::move(defaultPassword)) {}

void ChannelPageModel::LoadControls() {
    controls_.host = fieldText(record_->Host);
    controls_.port = fieldText(record_->Port);
    controls_.user = fieldText(record_->User);
    controls_.password = fieldText(record_->Password);
    controls_.name = fieldText(record_->Name);
    controls_.filePath = fieldText(record_->FilePath);
    controls_.maxSize = std::to_string(record_->MaxSizeMB);
    fillList(controls_.camera, CameraTable, record_->Camera);
    fillList(controls_.size, ImageSizeTable, record_->ImageSize);
    fillList(controls_.rate, FrameRateTable, record_->FrameRate);
}

std::optional<PageInputError> ChannelPageModel::StoreControls() {
    // Runs before the checks so that the name made from the host is checked and stored like a
    // typed one. It stays in the controls even if the store is then refused.
    FillDefaultName();
    // Every check comes before the first write, so refused input cannot leave the record half
    // changed.
    if (auto error = checkControls(controls_)) return error;
    setFieldText(record_->Host, controls_.host);
    setFieldText(record_->Port, controls_.port);
    setFieldText(record_->User, controls_.user);
    setFieldText(record_->Password, controls_.password);
    setFieldText(record_->Name, controls_.name);
    setFieldText(record_->FilePath, controls_.filePath);
    // With no selection the record's previous row is kept, but pulled into the table: row 4 of a
    // 4-row table is stored as 3.
    record_->Camera =
        rowFromSelection(controls_.camera.selection, record_->Camera, tableRowCount(CameraTable));
    record_->ImageSize = rowFromSelection(controls_.size.selection, record_->ImageSize,
                                          tableRowCount(ImageSizeTable));
    record_->FrameRate = rowFromSelection(controls_.rate.selection, record_->FrameRate,
                                          tableRowCount(FrameRateTable));
    // The dereference relies on checkControls having parsed this same text with success.
    record_->MaxSizeMB = *parseMaxSize(controls_.maxSize);
    return std::nullopt;
}

void ChannelPageModel::FillDefaultName() {
    // A host too long for its own field is refused when stored; the name made from it is cut.
    if (controls_.name.empty() && !controls_.host.empty())
        controls_.name = cutToTextField("(" + controls_.host + ")");
}

void ChannelPageModel::SetDefaults(bool withRecordFields) {
    controls_.host.clear();
    controls_.port.clear();
    controls_.user = "root";
    controls_.password = defaultPassword_;
    controls_.camera.selection = 0;
    controls_.size.selection = 1; // "Middle"
    controls_.name.clear();
    controls_.rate.selection = 0; // "30  fps"
    // An emptied size box still passes the check, since parseMaxSize reads an empty text as 0.
    if (withRecordFields) {
        controls_.maxSize.clear();
        controls_.filePath.clear();
    }
}

void ChannelPageModel::CopyFields(const PageControls& source, PageControls& target,
                                  bool withRecordFields) {
    target.host = source.host;
    target.port = source.port;
    target.user = source.user;
    target.password = source.password;
    target.name = source.name;
    // Just the selection is copied; the rows stay, because LoadControls fills them from the same
    // tables on every page.
    target.camera.selection = source.camera.selection;
    target.size.selection = source.size.selection;
    target.rate.selection = source.rate.selection;
    if (withRecordFields) {
        target.maxSize = source.maxSize;
        target.filePath = source.filePath;
    }
}

std::string ChannelPageModel::ProposedRecordingName() const {
    char name[32];
    // Index counts from 0 and the proposed name from 1, so index 4 gives "chl05".
    std::snprintf(name, sizeof name, texts::kRecordingProposedNameFormat,
                  unsigned(record_->Index + 1));
    return name;
}

} // namespace recorder
