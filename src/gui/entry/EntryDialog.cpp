/*
 * EntryDialog keeps the host it posts for, owns an EntryBoxes filter, builds the name line and
 * closes the number pad when hidden. ResultDialog adds a modal run in a given mode whose result
 * text comes from handBack.
 */
#include "entry/EntryDialog.h"

#include "entry/DialogSupport.h"

#include <QBoxLayout>
#include <QLabel>

namespace lhc {

EntryDialog::EntryDialog(EntryHost host, QWidget *parent)
    : QDialog(parent), m_host(std::move(host)), m_boxes(new EntryBoxes(this))
{}

void EntryDialog::showForPosting()
{
    // Already open: takeName refreshes the name and typed text stays; hidden: it is shown.
    if (isVisible())
        takeName();
    else
        show();
    raise();
    activateWindow();
}

QString EntryDialog::hostName() const
{
    // Empty when the host has no name function.
    return m_host.currentName ? m_host.currentName() : QString();
}

QLabel *EntryDialog::addNameLine(QBoxLayout *layout, const QString &objectName)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("当前操作对象：")));
    auto *name = new QLabel;
    name->setObjectName(objectName);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setStyleSheet(QStringLiteral("color: #0000c8;"));
    row->addWidget(name, 1);
    layout->addLayout(row);
    return name;
}

void EntryDialog::hideEvent(QHideEvent *event)
{
    // The pad would otherwise stay on screen after the dialog hides.
    m_boxes->closePad();
    QDialog::hideEvent(event);
}

void ResultDialog::clearTexts()
{
    m_mode.clear();
    m_result.clear();
}

QString ResultDialog::runForResult(const QString &mode)
{
    // Hidden first, so a dialog open modeless reopens modally under exec.
    hide();
    m_mode = mode;
    m_result.clear();
    exec();
    // Copied before clearTexts empties it; a cancel leaves the empty text set before exec.
    const QString result = m_result;
    clearTexts();
    return result;
}

void ResultDialog::handBack(const QString &result)
{
    m_result = result;
    // accept ends the exec in runForResult; a modeless dialog just hides.
    accept();
}

} // namespace lhc
