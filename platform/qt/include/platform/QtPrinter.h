#pragma once
// PrinterService on QPrinter. setPdfOutput sends the pages to a PDF file instead (tests, and
// machines without a printer); then there is always a "default printer" and no dialog.
#include "platform/PrinterService.h"

#include <memory>
#include <string>

class QWidget;
class QPrinter;

namespace platform {

class QtPrinter final : public PrinterService {
public:
    explicit QtPrinter(QWidget* owner = nullptr);
    ~QtPrinter() override;
    void setPdfOutput(const std::string& path) { pdfPath_ = path; }

    bool hasDefaultPrinter() override;
    bool runPrintDialog() override;
    bool printLandscape(const PictureView& picture) override;

private:
    QWidget* owner_;
    std::string pdfPath_;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace platform
