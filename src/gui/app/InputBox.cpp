/*
 * Asks for one line of text, through an installed handler or, when none is installed, through
 * QInputDialog over the active window. The handler lives in a function-local static, so
 * setInputBoxHandler changes every later call until an empty function is set.
 */
#include "app/InputBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace lhc {

namespace {

std::function<std::optional<QString>(const InputBoxCall &)> &handler()
{
    static std::function<std::optional<QString>(const InputBoxCall &)> h;
    return h;
}

} // namespace

void setInputBoxHandler(std::function<std::optional<QString>(const InputBoxCall &)> h)
{
    handler() = std::move(h);
}

std::optional<QString> InputBox(const QString &caption, const QString &prompt, const QString &value, bool password)
{
    const InputBoxCall call{caption, prompt, value, password};
    // The handler's answer is returned as is, so its nullopt counts as a cancel.
    if (handler())
        return handler()(call);
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace lhc
