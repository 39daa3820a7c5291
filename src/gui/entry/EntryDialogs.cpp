/*
 * Keeps the main window's five entry dialogs, building each one on the first call to its accessor
 * with the shared EntryHost and the owner as parent. A file-level pointer exposes the set, so
 * static helpers such as Tfrm_Dhte::pick can reuse the main window's dialog. Each show method goes
 * through its accessor, so one press both creates and opens the dialog. If a dialog is destroyed,
 * its QPointer goes null and the next access builds a fresh one.
 */
#include "entry/EntryDialogs.h"

#include "entry/DialogOutcome.h"
#include "entry/Tfrm_Dhte.h"
#include "entry/Tfrm_Dhye.h"
#include "entry/Tfrm_Plm.h"
#include "entry/Tfrm_QQRec.h"
#include "entry/Tfrm_TeDuan.h"

#include <QWidget>

namespace lhc {

namespace {

EntryDialogs *g_dialogs = nullptr;

} // namespace

EntryDialogs::EntryDialogs(QWidget *owner, EntryHost host) : QObject(owner), m_owner(owner), m_host(std::move(host))
{
    g_dialogs = this;
}

EntryDialogs::~EntryDialogs()
{
    // The pointer is cleared only if it still names this set, so a set registered later by another
    // constructor stays reachable.
    if (g_dialogs == this)
        g_dialogs = nullptr;
}

EntryDialogs *EntryDialogs::instance()
{
    return g_dialogs;
}

Tfrm_Dhte *EntryDialogs::sameAmount()
{
    if (!m_sameAmount)
        m_sameAmount = new Tfrm_Dhte(m_host, m_owner);
    return m_sameAmount;
}

Tfrm_Dhye *EntryDialogs::differentAmounts()
{
    if (!m_differentAmounts)
        m_differentAmounts = new Tfrm_Dhye(m_host, m_owner);
    return m_differentAmounts;
}

Tfrm_TeDuan *EntryDialogs::range()
{
    if (!m_range)
        m_range = new Tfrm_TeDuan(m_host, m_owner);
    return m_range;
}

Tfrm_Plm *EntryDialogs::linked()
{
    if (!m_linked)
        m_linked = new Tfrm_Plm(m_host, m_owner);
    return m_linked;
}

Tfrm_QQRec *EntryDialogs::chat()
{
    if (!m_chat)
        m_chat = new Tfrm_QQRec(m_host, m_owner);
    return m_chat;
}

void EntryDialogs::showSameAmount()
{
    // pick() runs this same dialog in another mode, so the posting mode is set again before every
    // show.
    sameAmount()->setMode(kModePost);
    sameAmount()->showForPosting();
}

void EntryDialogs::showDifferentAmounts()
{
    differentAmounts()->showForPosting();
}

void EntryDialogs::showRange()
{
    range()->setMode(kModePost);
    range()->showForPosting();
}

void EntryDialogs::showLinked()
{
    linked()->showForPosting();
}

void EntryDialogs::showChat()
{
    chat()->showForPosting();
}

} // namespace lhc
