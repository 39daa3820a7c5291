/*
 * Sends every message box of the program through MsgBox. MsgBox puts in the default caption "提示"
 * and logs warnings and errors. It then either passes the call to an installed handler or runs a
 * modal QMessageBox over the active window. showInfo, showWarning, showError and askYesNo only
 * choose the icon and buttons. The handler is a function-local static set by setMsgBoxHandler.
 */
#include "app/MsgBox.h"

#include "app/ProgramLog.h"

#include <QApplication>

namespace lhc {

namespace {

std::function<QMessageBox::StandardButton(const MsgBoxCall &)> &handler()
{
    static std::function<QMessageBox::StandardButton(const MsgBoxCall &)> h;
    return h;
}

} // namespace

void setMsgBoxHandler(std::function<QMessageBox::StandardButton(const MsgBoxCall &)> h)
{
    handler() = std::move(h);
}

QMessageBox::StandardButton MsgBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    MsgBoxCall call{text, caption.isEmpty() ? QStringLiteral("提示") : caption, icon, buttons, defaultButton};
    // What went wrong stays on record after the box is closed.
    if (icon == QMessageBox::Warning || icon == QMessageBox::Critical)
        programLog(icon == QMessageBox::Critical ? LogLevel::Error : LogLevel::Warning,
                   QStringLiteral("[") + call.caption + QStringLiteral("] ") + text);
    if (handler())
        return handler()(call);
    QMessageBox box(icon, call.caption, text, buttons, QApplication::activeWindow());
    // NoButton leaves the choice of default button to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showInfo(const QString &text, const QString &caption)
{
    MsgBox(text, caption, QMessageBox::Information);
}

void showWarning(const QString &text, const QString &caption)
{
    MsgBox(text, caption, QMessageBox::Warning);
}

void showError(const QString &text, const QString &caption)
{
    MsgBox(text, caption, QMessageBox::Critical);
}

bool askYesNo(const QString &text, const QString &caption, bool noByDefault)
{
    // Any answer but Yes counts as no, including another button returned by a handler.
    return MsgBox(text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                  noByDefault ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace lhc
