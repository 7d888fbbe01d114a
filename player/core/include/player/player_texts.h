/*
 * Holds the fixed wording of the player as C string constants: captions, messages, dialog filters,
 * configuration names and time formats. In the code here, FileInfoLines takes its headings from
 * this header, and both it and MakeFrameTime take their date and time formats from it. The
 * constants are inline, so any number of source files can include the header and still share one
 * definition. Many texts carry spaces, line breaks or punctuation that belong to them, so an edit
 * has to keep those characters.
 */
#pragma once
// The player's own texts, used exactly as the program shows and stores them.
namespace player::texts {

inline constexpr const char* kFormCaption = "ROZ Uzaviz";
// TFormOpenFile.
inline constexpr const char* kOpenFileCaption = "Open File List";
inline constexpr const char* kBrowse = "Browse";
inline constexpr const char* kFileNameLabel = "File Name:";
inline constexpr const char* kStartTimeLabel = "Start Time:";
inline constexpr const char* kEndTimeLabel = "End Time:";
inline constexpr const char* kTypeLabel = "Type:";
inline constexpr const char* kSearchAll = "Search all time (Start/End)";
inline constexpr const char* kOpen = "Open";
inline constexpr const char* kColumnFileName = "File Name";
inline constexpr const char* kColumnStartTime = "Start Time";
inline constexpr const char* kColumnEndTime = "End Time";
inline constexpr const char* kColumnType = "Type";
inline constexpr const char* kGetFault = "get fault!";
// PopupMenuPanitBox: FullScreen1 and N111.
inline constexpr const char* kSwitchToFullscreen = "Switch to Fullscreen";
inline constexpr const char* kSwitchToMenu = "Switch to Menu";
// The part before the bar is the description and the part after it lists the patterns, separated
// by semicolons.
inline constexpr const char* kOpenDeviceFilter = "DVR files |*.dvr;*.mpg;*.mpeg;*.dat";
inline constexpr const char* kNtsc = "NTSC";
inline constexpr const char* kPal = "PAL";
inline constexpr const char* kOneX = "1X";
// Two spaces, not an empty text; a test for emptiness would not match it.
inline constexpr const char* kImageHint = "  ";

inline constexpr const char* kWarning = "Warning";
inline constexpr const char* kStartTimeFault = "Get Start time fault!!";
inline constexpr const char* kEndTimeFault = "Get End time fault!!";
inline constexpr const char* kFileHeaderError = "file header error!!";
// A command line naming something that is not a file: the path, then why it was not opened.
inline constexpr const char* kIsAFolder = "\nis a folder, not a recording file.";
// Positions in the recordings' formats are 32-bit.
inline constexpr const char* kTooLarge =
    "\nis larger than 4 GB and cannot be played: the player reads recordings of up to 4,294,967,295 bytes.";
// Like the two texts before it, this opens with a line break, so the reason stands on its own line
// under the path.
inline constexpr const char* kIsNotAFile =
    "\nis not a regular file (a pipe or a device), so it was not opened.";

inline constexpr const char* kConfirm = "Confirm";
inline constexpr const char* kNotice = "Notice";
inline constexpr const char* kAskPreviousFile = "Are you want play previous file ?";
inline constexpr const char* kAskNextFile = "Are you want play next file ?";
inline constexpr const char* kFirstFile = "The first file of recording video";
inline constexpr const char* kLastFile = "The last file of recording video";

// FileInfoLines puts one line after this heading, the file name, but two lines after each of the
// time headings: the date and then the time.
inline constexpr const char* kInfoFileName = "=====File Name:=====";
inline constexpr const char* kInfoStartTime = "=====Start Time:=====";
inline constexpr const char* kInfoEndTime = "=====End Time:=====";

// This name, the section and the keys are matched against what is stored on disk, so a changed
// spelling would no longer find settings saved earlier.
inline constexpr const char* kConfigFile = "config.ini";
inline constexpr const char* kConfigSection = "Config";
inline constexpr const char* kVideoFormatKey = "VideoFormat";
inline constexpr const char* kVideoProtocolKey = "VideoProtocol";
// The folder under the XDG configuration root when the program's folder is read-only.
inline constexpr const char* kProgramName = "vistrel";

// The date and time captions of a frame (the short date and long time formats).
inline constexpr const char* kDateFormat = "%Y/%m/%d";
// Both formats follow the strftime specifiers, zero-padded and with a 24-hour clock: 5 March 2004,
// 2:07:09 in the afternoon, gives "2004/03/05" and "14:07:09".
inline constexpr const char* kTimeFormat = "%H:%M:%S";

inline constexpr const char* kSetupCaption = "Setup";
inline constexpr const char* kVideoFormatGroup = "Video Format";
// Position carries meaning for code that works by index: 0 is automatic, 1 is NTSC and 2 is PAL.
// Add new entries at the end.
inline constexpr const char* kVideoFormatItems[] = {"Auto Detect (NTSC/PAL)", "NTSC", "PAL"};
inline constexpr const char* kProtocolGroup = "Record Video Protocol";
// Index 0 is the default entry; as with the video formats, reordering would change what a stored
// index selects.
inline constexpr const char* kProtocolItems[] = {"(Default)", "Pelco", "Robot"};

// Export, go-to, snapshot, print, web and about, with their dialogs.
inline constexpr const char* kError = "Error";
inline constexpr const char* kNoOpenFile = "No open file!!";
inline constexpr const char* kFileInUse = "File have been use!!";
inline constexpr const char* kCannotCreateFile = "Can not create file!!";
// The export dialog's question before it replaces a file, as the save dialogs ask it.
inline constexpr const char* kConfirmSaveAs = "Confirm Save As";
inline constexpr const char* kFindFail = "Find Fail!!";
inline constexpr const char* kTargetNotInFile = "Target time not in this file!!";
inline constexpr const char* kNoDefaultPrinter = "No Default Printer!";
inline constexpr const char* kSaveJpegFilter = "JPEG file |*.jpg";
inline constexpr const char* kWebAddressKey = "WebAddress";
inline constexpr const char* kSaveRecordCaption = "Save Record File Menu";
inline constexpr const char* kSelectChannelGroup = "Select Record Cnannel";
inline constexpr const char* kAll = "All";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kRecordFileNameLabel = "Record File Name:";
inline constexpr const char* kFileStartTimeLabel = "File Start Time:";
inline constexpr const char* kFileEndTimeLabel = "File End Time:";
inline constexpr const char* kNoDisplay = "No Display";
// A fragment to be completed on both sides: with "dvr" put before and after it, the filter reads
// "dvr files |*.dvr".
inline constexpr const char* kFilesFilter = " files |*.";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kGotoCaption = "Goto";
inline constexpr const char* kGo = "Go";
// Written in the layout of kDateFormat, year first.
inline constexpr const char* kGotoDesignDate = "2002/10/10";
// The trailing space is part of the text and separates it from anything appended.
inline constexpr const char* kAboutCaption = "DVR ";
inline constexpr const char* kAboutSystem = "VUD Azu ZE";
// The same text as the initial value of TVeltLogoForm::LabelVer; change the two together.
inline constexpr const char* kDesignVersion = "Version 1.0.0.0";
// A relative path with no leading '/'. FormCreate receives its folder without a trailing '/', so
// joining the two needs a separator.
inline constexpr const char* kAboutLogoFile = "icon/AboutLogo.bmp";
// The header of TVeltLogoForm quotes this phrase, so a change here has to be made there too.
inline constexpr const char* kHiddenPhrase = "Kindly show us";
inline constexpr const char* kHiddenCaption = "Thank you!";

} // namespace player::texts
