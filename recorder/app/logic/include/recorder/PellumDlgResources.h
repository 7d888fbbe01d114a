#pragma once
// Identifiers and texts of the main dialog, its control panel and the About box, exactly as
// the program shows them.
#include <cstdint>

namespace recorder {

// Commands of the control panel, handled by the main dialog.
inline constexpr int IDC_RECORD = 1000;
inline constexpr int IDC_STOP_ALL = 1001;
inline constexpr int IDC_START_ALL = 1002;
inline constexpr int IDC_SETTING = 1003;
inline constexpr int IDC_PLAYBACK = 1004;
inline constexpr int IDC_LOGO = 1037;
inline constexpr int IDC_EXIT = 1040;
inline constexpr int IDC_CLEAN = 1041;
inline constexpr int IDC_SAVE_LOG = 1042;
inline constexpr int IDC_MESSAGE_LIST = 1043;
inline constexpr int IDC_PREV_PAGE = 1051;
inline constexpr int IDC_NEXT_PAGE = 1052;
inline constexpr int IDC_VIEW_SINGLE = 1053;
inline constexpr int IDC_VIEW_FOUR = 1054;
inline constexpr int IDC_VIEW_SIXTEEN = 1055;
inline constexpr int IDC_PAGE_TEXT = 1056;
inline constexpr int IDC_POPUP_CHECK = 1064;
// The channel windows are the static controls 1008 to 1023.
inline constexpr int IDC_CHANNEL_FIRST = 1008;
inline constexpr int IDC_CHANNEL_LAST = 1023;
inline constexpr uint32_t IDM_ABOUTBOX = 16;

// Sizes of the templates in dialog units.
inline constexpr int kMainDialogWidthDlu = 618;
inline constexpr int kMainDialogHeightDlu = 437;
inline constexpr int kPanelWidthDlu = 135;
inline constexpr int kPanelHeightDlu = 421;

namespace texts {
inline constexpr const char* kMainCaption = "Digital Video Recoder For WEB";
inline constexpr const char* kAboutCaption = "About Pellum";
inline constexpr const char* kAboutMenuItem = "About Pellum(&A)...";
inline constexpr const char* kAboutClose = "Close";
inline constexpr const char* kStart = "Start";
inline constexpr const char* kStop = "Stop";
inline constexpr const char* kStopAll = "Stop All";
inline constexpr const char* kStartAll = "Start All";
inline constexpr const char* kSetting = "Setting ...";
inline constexpr const char* kPlayback = "Playback ...";
inline constexpr const char* kClean = "Clean";
inline constexpr const char* kSaveAs = "Save as...";
inline constexpr const char* kPrev = "P";
inline constexpr const char* kNext = "N";
inline constexpr const char* kPageTemplate = "P/P";
inline constexpr const char* kViewSingle = "1";
inline constexpr const char* kViewFour = "4";
inline constexpr const char* kViewSixteen = "16";
inline constexpr const char* kEnablePopUp = "Enable Pop Up";
inline constexpr const char* kExit = "Exit";
inline constexpr const char* kGroupRecording = "Recording";
inline constexpr const char* kGroupManagement = "Management";
inline constexpr const char* kGroupMessage = "Message";
inline constexpr const char* kGroupPageView = "Page/View Option";
} // namespace texts

} // namespace recorder
