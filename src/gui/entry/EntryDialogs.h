#pragma once

#include "entry/EntryHost.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace lhc {

class Tfrm_Dhte;
class Tfrm_Dhye;
class Tfrm_Plm;
class Tfrm_QQRec;
class Tfrm_TeDuan;

// The main window's entry dialogs: each created at its first use and kept for the main window's
// life, so an open dialog keeps its place and state between bets.
class EntryDialogs : public QObject {
    Q_OBJECT
public:
    EntryDialogs(QWidget *owner, EntryHost host);
    ~EntryDialogs() override;

    // The main window's set, or nullptr when there is no main window.
    static EntryDialogs *instance();

    Tfrm_Dhte *sameAmount();
    Tfrm_Dhye *differentAmounts();
    Tfrm_TeDuan *range();
    Tfrm_Plm *linked();
    Tfrm_QQRec *chat();

    // The main window's buttons: each shows its dialog modeless, posting for the selected name.
    void showSameAmount();
    void showDifferentAmounts();
    void showRange();
    void showLinked();
    void showChat();

private:
    QWidget *m_owner;
    EntryHost m_host;
    QPointer<Tfrm_Dhte> m_sameAmount;
    QPointer<Tfrm_Dhye> m_differentAmounts;
    QPointer<Tfrm_TeDuan> m_range;
    QPointer<Tfrm_Plm> m_linked;
    QPointer<Tfrm_QQRec> m_chat;
};

} // namespace lhc
