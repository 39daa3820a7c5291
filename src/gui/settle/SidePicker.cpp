/*
 * Lets the operator pick a side: two checkable buttons, client and dealer, above a list of names.
 * A click on a button emits sidePressed() with that side's level. setSide() checks a button and
 * refills the list without emitting any list signals.
 */
#include "settle/SidePicker.h"

#include "app/NameIcons.h"
#include "domain/BetOrder.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

SidePicker::SidePicker(QWidget *parent) : QWidget(parent)
{
    m_clients = new QToolButton(this);
    m_clients->setObjectName(QStringLiteral("SpdBtnWj"));
    m_clients->setText(kLevelClient);
    m_dealers = new QToolButton(this);
    m_dealers->setObjectName(QStringLiteral("SpdBtnSz"));
    m_dealers->setText(kLevelDealer);
    // A QButtonGroup is exclusive by default, so checking one side unchecks the other.
    auto *sides = new QButtonGroup(this);
    auto *sideRow = new QHBoxLayout;
    for (QToolButton *b : {m_clients, m_dealers}) {
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        sides->addButton(b);
        sideRow->addWidget(b);
    }
    // clicked is not emitted by setChecked(), so setSide() raises no sidePressed().
    connect(m_clients, &QToolButton::clicked, this, [this] { Q_EMIT sidePressed(kLevelClient); });
    connect(m_dealers, &QToolButton::clicked, this, [this] { Q_EMIT sidePressed(kLevelDealer); });
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("RzListBox1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(sideRow);
    column->addWidget(m_names, 1);
    setFixedWidth(130);
}

QString SidePicker::side() const
{
    // Reports the client side whenever the dealer button is not checked, including when neither is
    // checked.
    return m_dealers->isChecked() ? kLevelDealer : kLevelClient;
}

void SidePicker::setSide(const QString &level, const QStringList &names)
{
    (level == kLevelDealer ? m_dealers : m_clients)->setChecked(true);
    // Blocks the list's signals for the refill and the cleared row, so listeners see no selection
    // change.
    const QSignalBlocker block(m_names);
    fillNameList(m_names, names);
    // A row of -1 leaves the list with no current name after each refill.
    m_names->setCurrentRow(-1);
}

} // namespace lhc
