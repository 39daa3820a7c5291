#pragma once

// Behaviour the entry dialogs share: focused boxes painted, digits spoken, the number pad on a
// click and Ctrl+J, keys filtered per box, and posting an order with its follow-up.

#include "entry/BetParser.h"
#include "entry/DialogOutcome.h"
#include "entry/EntryHost.h"

#include <QMessageBox>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace lhc {

class NumberPad;

// Which characters a box takes; anything else is dropped (with a beep when `beep`).
struct KeyRule {
    QString allowed; // besides Backspace, Enter and the navigation keys
    bool beep = false;
    bool any = false; // every character is typed
};

// Installed on a dialog's input boxes.
class EntryBoxes : public QObject {
    Q_OBJECT
public:
    explicit EntryBoxes(QDialog *dialog);

    // Watches a box: focus colour, number pad, Ctrl+J, spoken digits and the key rule.
    void add(QLineEdit *box, const KeyRule &rule);
    // Enter (and "+" when `plus` is set) in the box call the handler instead of being typed.
    void onEnter(QLineEdit *box, std::function<void()> enter, std::function<void()> plus = {});
    // Other keys (arrows) go to this handler first; true means handled.
    void onKey(QLineEdit *box, std::function<bool(int key)> handler);
    void closePad();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NumberPad *pad();

    QDialog *m_dialog;
    QPointer<NumberPad> m_pad;
    QHash<QObject *, KeyRule> m_rules;
    QHash<QObject *, std::function<void()>> m_enter;
    QHash<QObject *, std::function<void()>> m_plus;
    QHash<QObject *, std::function<bool(int)>> m_keys;
};

// Digits and "-" for the amount boxes; digits only for number boxes.
KeyRule amountKeys();
KeyRule digitKeys();
KeyRule anyKeys();

// The message box icon of a rule's message or of the text parser's refusal.
QMessageBox::Icon messageBoxIcon(MsgIcon icon);
QMessageBox::Icon messageBoxIcon(MessageIcon icon);

// Shows a refusal of a rule and moves the focus to the box it names (nullptr: stays).
void showOutcomeMessage(const DialogOutcome &outcome, QWidget *focus);

// PrepareOrder and PostOrder for the name the main window has selected; on success the other
// stations are told, the main window reloads and turns to `pages`. A posting failure is shown
// under "下注失败". True when the order was posted. `post` writes the prepared order (PostOrder
// unless given).
bool postDialogOrder(TXzRec order, const EntryHost &host, EntryPages pages,
                     const std::function<TXzInfo(const TXzRec &)> &post = {});

// The tooltip of the amount box by ENTERSET, and whether Enter means 平摊.
QString amountTooltip();
bool enterMeansShare();

} // namespace lhc
