#include "platform/QtPrinter.h"
#include "platform/DrawPicture.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

QtPrinter::QtPrinter(QWidget* owner) : owner_(owner), printer_(std::make_unique<QPrinter>()) {}

QtPrinter::~QtPrinter() = default;

bool QtPrinter::hasDefaultPrinter() {
    // A file the user chose in the print dialog counts as a printer: on a machine without
    // printers the dialog offers only that.
    const bool fileChosen =
        printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty();
    return !pdfPath_.empty() || fileChosen || !QPrinterInfo::defaultPrinter().isNull();
}

bool QtPrinter::runPrintDialog() {
    if (!pdfPath_.empty()) return true;
    QPrintDialog dialog(printer_.get(), owner_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrinter::printLandscape(const PictureView& picture) {
    if (!picture.isValid()) return false;
    if (!pdfPath_.empty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(pdfPath_));
    }
    printer_->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(printer_.get())) return false;
    // Stretched over the whole page, as the picture is stretched over the page's size.
    const bool drawn = drawPicture(painter, painter.viewport(), picture);
    return painter.end() && drawn;
}

} // namespace platform
