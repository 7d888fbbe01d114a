/*
 * Finds the button a message box style starts on: MB_YESNO alone gives IDYES, with MB_DEFBUTTON2
 * it gives IDNO, and a one-button style gives IDOK either way.
 */
#include "platform/MessageBoxService.h"

namespace platform {

int defaultButton(std::uint32_t style) {
    if ((style & MB_DEFMASK) == MB_DEFBUTTON2) {
        switch (style & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDNO;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        default: break; // a style with one button has no second
        }
    }
    switch (style & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

} // namespace platform
