#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace lhc {

// One message of the program: text, caption (empty means "提示"), icon and buttons.
struct MsgBoxCall {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a modal message box and returns the button pressed.
QMessageBox::StandardButton MsgBox(const QString &text, const QString &caption = {},
                                   QMessageBox::Icon icon = QMessageBox::Information,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Shorthands for the common kinds.
void showInfo(const QString &text, const QString &caption = {});
void showWarning(const QString &text, const QString &caption = {});
void showError(const QString &text, const QString &caption = {});
// Yes/No question with the question icon; `noByDefault` makes No the default button.
bool askYesNo(const QString &text, const QString &caption = QStringLiteral("提问"), bool noByDefault = false);

// Replaces the modal box (headless tests answer and record messages through it); empty restores it.
void setMsgBoxHandler(std::function<QMessageBox::StandardButton(const MsgBoxCall &)> handler);

} // namespace lhc
