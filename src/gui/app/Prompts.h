#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lhc {

// The modal prompts besides message boxes: file dialogs and the input box. Headless tests answer
// them through a handler.
struct PromptCall {
    enum class Kind { SaveFile, OpenFile, Input } kind = Kind::Input;
    QString caption;
    QString label;  // the input box's prompt
    QString filter; // file dialogs: "文本文件(*.txt)" …
    QString path;   // file dialogs: the suggested file or the folder they open in
};

// A file to save (the dialog asks before replacing an existing one, and appends `defaultSuffix`);
// empty when cancelled.
QString askSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix,
                    const QString &suggestedName = {});
// A file to open, starting in `directory`; empty when cancelled.
QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter, const QString &directory = {});
// One line of text; nothing when cancelled.
std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &label);

// Replaces the prompts (an answer of nullopt means cancel); empty restores them.
void setPromptHandler(std::function<std::optional<QString>(const PromptCall &)> handler);

} // namespace lhc
