#pragma once
// A PrinterService for tests: a scripted default printer and dialog answer; keeps the size of
// every picture printed.
#include "platform/PrinterService.h"

#include <vector>

namespace platform {

class FakePrinter final : public PrinterService {
public:
    bool hasDefault = true;
    bool dialogAnswer = true;
    std::vector<PixelRect> printed; // width and height of each printed picture

    bool hasDefaultPrinter() override { return hasDefault; }
    bool runPrintDialog() override { return dialogAnswer; }
    bool printLandscape(const PictureView& picture) override {
        if (!hasDefault || !picture.isValid()) return false;
        printed.push_back({0, 0, picture.width, picture.height});
        return true;
    }
};

} // namespace platform
