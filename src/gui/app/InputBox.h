#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lhc {

// One question for a line of text: caption, prompt and the text it starts with.
struct InputBoxCall {
    QString caption;
    QString prompt;
    QString value;
    bool password = false; // the text shows as "*"
};

// Asks for a line of text in a modal box; empty optional when cancelled.
std::optional<QString> InputBox(const QString &caption, const QString &prompt, const QString &value = {},
                                bool password = false);

// Replaces the modal box (headless tests answer through it); empty restores it.
void setInputBoxHandler(std::function<std::optional<QString>(const InputBoxCall &)> handler);

} // namespace lhc
