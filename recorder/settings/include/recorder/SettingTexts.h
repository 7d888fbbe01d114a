#pragma once
// The channel setting dialogs' own texts, exactly as the program shows them, and the messages of
// the input checks this build adds.

namespace recorder::texts {

inline constexpr const char* kChannelSettingCaption = "Channel Setting";
inline constexpr const char* kTabTextFormat = "NET.%d"; // channel number from 1
inline constexpr const char* kMessageCaption = "Pellum";

// Setting files.
inline constexpr const char* kSettingFilter = "Setting Files (*.rsf)|*.rsf|All Files|*.*||";
inline constexpr const char* kSettingExtension = "rsf";
inline constexpr const char* kSettingProposedName = "ChanInfo";
inline constexpr const char* kUnableToSave = "Unable To Save!";
inline constexpr const char* kInvalidFile = "Invalid File";

// The recording file browser of a page.
inline constexpr const char* kRecordingExtension = "dbt";
inline constexpr const char* kRecordingProposedNameFormat = "chl%.2u";

// Device-property paste.
inline constexpr const char* kDevicePropertyHeader = "DVR_MACHINE_PROPERTY\r\n==========\r\n";
inline constexpr const char* kDevicePropertyBlockEnd = "==========";
inline constexpr const char* kOpenClipboardFailed = "Open Clipboard Failed";
inline constexpr const char* kNoDataInClipboard = "No data in clipboard";
inline constexpr const char* kClipboardDataInvalid = "Clipboard data invalid";
inline constexpr const char* kTranslateFailed = "Translate Failed!";

// Tab menu.
inline constexpr const char* kMenuMove = "Move";
inline constexpr const char* kMenuCopy = "Copy";
inline constexpr const char* kMenuSwap = "Swap";
inline constexpr const char* kMenuCancel = "Cancel";

// Page labels.
inline constexpr const char* kHostAddressLabel = "Host Address";
inline constexpr const char* kHostPortLabel = "Host Port";
inline constexpr const char* kUsernameLabel = "Username";
inline constexpr const char* kPasswordLabel = "Password";
inline constexpr const char* kReserveLabel = "RESERVE";
inline constexpr const char* kNetNameLabel = "NET Name";
inline constexpr const char* kUpdateFrequencyLabel = "Update Frequency";
inline constexpr const char* kMaxSizeLabel = "Max size";
inline constexpr const char* kMaxSizeUnit = "MB";
inline constexpr const char* kFilePathLabel = "File Path";
inline constexpr const char* kBrowseButton = "..";
inline constexpr const char* kConnectButton = "Connect";
inline constexpr const char* kNetworkGroup = "Network";
inline constexpr const char* kDisplayRecordGroup = "Display/Record";
inline constexpr const char* kRecordGroup = "Record";
inline constexpr const char* kPreviewGroup = "Preview";
inline constexpr const char* kLoadButton = "Load...";
inline constexpr const char* kSaveButton = "Save...";
inline constexpr const char* kPasteButton = "Paste";

// Input checks (the record's text fields hold 259 bytes and a NUL).
// The record holds 259 bytes of a text; a letter outside ASCII takes 2 to 4 of them (UTF-8).
inline constexpr const char* kTextTooLongFormat =
    "\"%s\" is longer than 259 bytes (a letter outside ASCII counts 2 to 4).";
inline constexpr const char* kPortOutOfRange =
    "\"Host Port\" must be empty (port 80) or a number from 1 to 65535.";
inline constexpr const char* kMaxSizeOutOfRangeFormat =
    "\"Max size\" must be a number from 0 to %u MB.";
inline constexpr const char* kMaxSizeHintFormat =
    "Smaller sizes record with %u MB; 0 records nothing.";

} // namespace recorder::texts
