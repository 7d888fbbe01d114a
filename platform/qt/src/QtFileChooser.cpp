/*
 * Turns a file request into a QFileDialog, runs it modally and turns the selection back into a
 * path and a filter number. Filter numbers count from 1 in requests and results but from 0 in Qt's
 * list, so configure and resultOf shift them in opposite directions.
 */
#include "platform/QtFileChooser.h"
#include "platform/FileFilter.h"

#include <QFileDialog>

namespace platform {

void QtFileChooser::configure(QFileDialog& dialog, const FileDialogRequest& request) {
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, so fileMustExist counts only when
    // opening.
    dialog.setFileMode(save || !request.fileMustExist ? QFileDialog::AnyFile
                                                      : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.directory.empty()) dialog.setDirectory(QString::fromStdString(request.directory));
    QStringList filters;
    for (const FileFilterEntry& entry : parseWindowsFilter(request.filter))
        filters << QString::fromStdString(qtFilterEntry(entry));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Of three filters, number 2 selects entry 1; 0 or 4 lies outside and falls back to the
        // first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex - 1
                              : 0;
        dialog.selectNameFilter(filters[index]);
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
}

FileDialogResult QtFileChooser::resultOf(const QFileDialog& dialog) {
    FileDialogResult result;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) result.path = files.first().toStdString();
    // indexOf gives -1 for a filter not in the list, which becomes 0 and is raised to 1.
    result.filterIndex = std::max<int>(
        1, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
    return result;
}

std::optional<FileDialogResult> QtFileChooser::choose(const FileDialogRequest& request) {
    QFileDialog dialog(owner_);
    configure(dialog, request);
    // Cancelling gives no result at all, unlike an accepted dialog.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return resultOf(dialog);
}

} // namespace platform
