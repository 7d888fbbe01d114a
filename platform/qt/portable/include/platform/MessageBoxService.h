#pragma once
// Message boxes as plain classes ask for them: QtMessageBox shows them, ScriptedMessageBox
// answers them in tests. Styles and answers keep the MessageBox numbers.
#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_TYPEMASK = 0xF;
inline constexpr std::uint32_t MB_ICONSTOP = 0x10; // also MB_ICONERROR
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30; // also MB_ICONEXCLAMATION
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_ICONMASK = 0xF0;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100; // the second button is the default
inline constexpr std::uint32_t MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    std::uint32_t style = MB_OK; // buttons | icon
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally and returns the button pressed (IDCANCEL for the close box when
    // the box has a Cancel button).
    virtual int show(const MessageBoxRequest& request) = 0;
    // MessageBeep.
    virtual void beep(std::uint32_t type) = 0;
};

// The button Enter presses: the first of the style, or the second with MB_DEFBUTTON2.
int defaultButton(std::uint32_t style);

} // namespace platform
