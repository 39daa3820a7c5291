#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace lhc {

// Evaluates arithmetic typed into an amount box: decimal numbers, + - * /, parentheses and
// unary signs. Returns the value in the shortest decimal form, "0" for a blank text, and
// "Error" for anything else (letters, unbalanced parentheses, division by zero, overflow,
// nesting deeper than the evaluator allows).
QString EvalAmount(const QString &expr);

// Trims the text, keeps its first two characters, and from the third on drops every blank
// that follows a blank already kept.
QString SqueezeBlanks(const QString &text);

// How the operator is told about a refused text: the icon of the message box.
enum class MessageIcon { None, Information, Warning };

struct ParseMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
};

// How many numbers a linked-number kind takes ("三中二" 3); 0 for a text that is no such kind.
int LinkedKindSize(const QString &kind);

// Reads a bet text (chat text or a report text) and appends the normalised entries to the
// four lists:
//   single:      "01=20", "龙=100"
//   bundle:      "大小|大|100", "三肖|龙,虎,兔|100", "特段|01-24|100"
//   linked:      "五不中|03,04,05,06,07|100", "总双|100"
//   anyPosition: "四尾|尾0,尾3,尾4,尾7|100"
// `entrySep` separates the entries of the unmarked, single-number and bundle-special
// sections, `keySep` splits a single-number entry into key and amount. With `negate` every
// amount gets a leading "-". The first refused entry ends the parse with false and its
// message; entries appended before it stay in the lists and callers discard them.
// An empty text gives false without a message.
// An unmarked token whose key is a number is a single-number bet; any other unmarked token
// ("大=100", "龙=100") is a bundle-special bet. A group key is a single-number entry only under
// a "上报散码" header.
bool ParseBetText(const QString &text, QStringList &single, QStringList &bundle, QChar entrySep, QChar keySep,
                  bool negate, QStringList &linked, QStringList &anyPosition, ParseMessage *message = nullptr);

} // namespace lhc
