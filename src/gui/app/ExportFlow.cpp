/*
 * Runs the export of a grid in two calls, made in this order. askExportFile shows the save dialog
 * and returns the typed name together with the format picked from the filter list. exportTo then
 * derives the final path through exportFileName and asks before replacing a file at that path. It
 * builds the grid and writes it under a wait cursor. Because the dialog's own overwrite question
 * is turned off, the question is asked of the name that is really written.
 */
#include "app/ExportFlow.h"

#include "app/FileDialog.h"
#include "app/MsgBox.h"

#include <QApplication>
#include <QFileInfo>

namespace lhc {

std::optional<ExportChoice> askExportFile(QWidget *parent)
{
    const QStringList filters = exportFilters();
    FileDialog dialog(parent, QStringLiteral("导出/保存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // The format's question comes after the name, with the format's extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter's position in the list is the format's enum value; a filter not found in the list
    // gives -1, which becomes the first format.
    const int index = qMax(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return ExportChoice{dialog.selectedFiles().first(), static_cast<ExportFormat>(index)};
}

void exportTo(const QString &name, ExportFormat format, const std::function<GridData()> &grid)
{
    if (name.isEmpty())
        return;
    const QString path = exportFileName(name, format);
    // The grid callback is not run when the operator declines to overwrite, so no grid is built
    // for an export that won't happen.
    if (QFileInfo::exists(path) &&
        MsgBox(kExportOverwriteQuestion, QString(), QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) !=
            QMessageBox::Ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    const bool ok = exportGrid(grid(), path, format, true, &message);
    // The cursor is restored before any message box, so the box never shows the wait cursor.
    QApplication::restoreOverrideCursor();
    if (ok)
        showInfo(kExportDone);
    else
        showError(message, QStringLiteral("错误"));
}

} // namespace lhc
