/*
 * Shows the save, open and text prompts. Each first hands a PromptCall to an installed handler and
 * only without one opens FileDialog or QInputDialog. For the file prompts, the handler's nullopt
 * becomes an empty path, the same as a cancelled dialog; askText passes the handler's answer
 * through unchanged. The handler is a function-local static set by setPromptHandler.
 */
#include "app/Prompts.h"

#include "app/FileDialog.h"

#include <QInputDialog>

namespace lhc {

namespace {

std::function<std::optional<QString>(const PromptCall &)> &handler()
{
    static std::function<std::optional<QString>(const PromptCall &)> h;
    return h;
}

} // namespace

void setPromptHandler(std::function<std::optional<QString>(const PromptCall &)> h)
{
    handler() = std::move(h);
}

QString askSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix,
                    const QString &suggestedName)
{
    if (handler())
        return handler()({PromptCall::Kind::SaveFile, caption, {}, filter, suggestedName}).value_or(QString());
    FileDialog dialog(parent, caption, suggestedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // QFileDialog adds the suffix only when the chosen name has none, e.g. "report" with "txt"
    // becomes "report.txt".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter, const QString &directory)
{
    if (handler())
        return handler()({PromptCall::Kind::OpenFile, caption, {}, filter, directory}).value_or(QString());
    FileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a single file that already exists can be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &label)
{
    if (handler())
        return handler()({PromptCall::Kind::Input, caption, label, {}, {}});
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace lhc
