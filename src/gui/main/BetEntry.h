#pragma once

#include "entry/EntryHost.h"
#include "entry/EntryRules.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lhc {

class GroupPanel;
class NumberCells;

// Bet entry on the main window: selection bets, per-number boxes, the quick-input line and undo.
// The rules live in entry/; this reads the widgets, shows the messages and posts.
class BetEntry : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        GroupPanel *groups;
        NumberCells *cells;
        QLineEdit *amount;
        QPushButton *each;
        QPushButton *share;
        QPushButton *bundle;
        QLineEdit *quick;
        QPlainTextEdit *quickPreview;
    };
    // What the entry needs of the window around it.
    struct Window {
        EntryHost host;
        std::function<void()> focusQuickInput;
        std::function<void(const QString &line)> log;
    };

    BetEntry(const Widgets &widgets, Window window, QObject *parent);

    void pressEntry(EntryButton button);
    void pressAnyPosition();
    void pressCombined(bool bundle);
    // Enter or "+" in the amount box presses the button the settings name.
    void amountKey(bool plus);
    void numberBoxChanged(int n, const QString &before, const QString &after);
    void quickInputSubmit(bool plus);
    void updateQuickPreview();
    void undo();

private:
    // Shows an entry's message; true when there was one.
    bool showEntryMessage(const EntryResult &result);
    // Posts the orders of an entry; returns how many were posted.
    int postOrders(const QList<TXzRec> &orders, const QString &failureCaption, bool combined);
    void afterPosting(int posted, EntryPages pages);
    void resetSelection();

    Widgets m_w;
    Window m_window;
};

} // namespace lhc
