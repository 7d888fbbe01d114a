#pragma once
// The printer as the player asks for it: a default-printer query, the print dialog, and a
// picture stretched over a landscape page.
#include "platform/PictureView.h"

namespace platform {

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // The default-printer query of the spooler: false when there is none.
    virtual bool hasDefaultPrinter() = 0;
    // The print dialog: true when the user confirmed.
    virtual bool runPrintDialog() = 0;
    // One landscape page with the picture stretched over the whole page; false on failure.
    virtual bool printLandscape(const PictureView& picture) = 0;
};

} // namespace platform
