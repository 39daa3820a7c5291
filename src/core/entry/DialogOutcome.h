#pragma once

// What an entry dialog does with one input: close, show a message, post an order, or hand a
// result text back to the keep/report screen. The dialogs' rules return it; the screens act on it.

#include "entry/EntryRules.h"

#include <QString>

namespace lhc {

// The dialogs' mode texts: "下注" posts for the main window's name; "吃码" and "上报" return a
// selection to the keep/report screen instead.
inline const QString kModePost = QStringLiteral("下注");
inline const QString kModeKeep = QStringLiteral("吃码");
inline const QString kModeReport = QStringLiteral("上报");

inline bool isPostingMode(const QString &mode)
{
    return mode == kModePost;
}

struct DialogOutcome {
    enum class Action { Close, Message, Post, Result };
    Action action = Action::Close;
    EntryMessage message; // Message
    int focus = 0;        // Message: the box that takes the focus (the dialog's own numbering)
    TXzRec order;         // Post: KhName and the bet fields set, identity not yet
    QString result;       // Result: items, "|", amount

    static DialogOutcome close() { return {}; }
    static DialogOutcome refuse(const QString &text, int focus, MsgIcon icon = MsgIcon::Information,
                                const QString &caption = QStringLiteral("提示"))
    {
        DialogOutcome o;
        o.action = Action::Message;
        o.message = EntryMessage{text, caption, icon};
        o.focus = focus;
        return o;
    }
    static DialogOutcome post(const TXzRec &order)
    {
        DialogOutcome o;
        o.action = Action::Post;
        o.order = order;
        return o;
    }
    static DialogOutcome handBack(const QString &result)
    {
        DialogOutcome o;
        o.action = Action::Result;
        o.result = result;
        return o;
    }
};

// The amount box of the same-amount and range dialogs as a number: nullopt when the text is not
// one (a lone "-"); the message the dialogs show then.
std::optional<double> DialogAmount(const QString &text);
QString DialogAmountError(const QString &text);

} // namespace lhc
