/*
 * Lays out the alert-line page of the settings dialog: numbers 1 to 49, each with a label coloured
 * by its wave and a box for a whole-number alert line. m_alertBoxes keeps the boxes in number
 * order, so load and lines can match each box to a number by index. A unified value typed in one
 * box can be copied into all 49 boxes.
 */
#include "admin/sysset/AlertPage.h"

#include "admin/AlertLines.h"
#include "admin/sysset/PageButton.h"
#include "numbers/Groups.h"
#include "widgets/FigureColours.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lhc {

AlertPage::AlertPage(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    // One validator is shared by all the boxes, including the unified one: up to seven digits,
    // with empty text allowed.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), this);
    for (int n = 1; n <= 49; ++n) {
        auto *label = new QLabel(numberText(n) + GroupOfNumber(numberText(n), QStringLiteral("生肖")), this);
        label->setObjectName(QStringLiteral("Lb") + numberText(n));
        // The label's text colour is the number's wave colour, converted for the current palette.
        label->setStyleSheet(QStringLiteral("color: %1").arg(screenColour(waveColour(n), palette()).name()));
        auto *box = namedLineEdit(QStringLiteral("Et") + numberText(n), this);
        box->setMaxLength(7);
        box->setValidator(digits);
        box->setFixedWidth(70);
        // Enter moves to the next box, so the numbers can be typed in a row.
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        // Four columns of twelve, 49 under 48 as on the main window.
        const int row = n == 49 ? 12 : (n - 1) % 12, col = n == 49 ? 3 : (n - 1) / 12;
        grid->addWidget(label, row, col * 2);
        grid->addWidget(box, row, col * 2 + 1);
        // Index n-1 holds number n; load and lines depend on this order.
        m_alertBoxes << box;
    }
    m_alertAll = namedLineEdit(QStringLiteral("EtTy"), this);
    m_alertAll->setValidator(digits);
    m_alertAll->setMaxLength(7);
    m_alertAll->setFixedWidth(70);
    auto *applyAll = pageButton(QStringLiteral("RzButton1"), QStringLiteral("设定统一警戒线"), this);
    connect(applyAll, &QPushButton::clicked, this, [this] {
        // An empty unified value leaves every box as it is.
        if (m_alertAll->text().isEmpty())
            return;
        for (QLineEdit *box : std::as_const(m_alertBoxes))
            box->setText(m_alertAll->text());
    });
    auto *allRow = new QHBoxLayout;
    allRow->addWidget(new QLabel(QStringLiteral("统一值："), this));
    allRow->addWidget(m_alertAll);
    allRow->addWidget(applyAll);
    allRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(allRow);
    layout->addStretch();
}

void AlertPage::load()
{
    // alertLineTexts must give at least 49 entries; entry i fills the box of number i+1.
    const QList<QString> lines = alertLineTexts();
    for (int i = 0; i < 49; ++i)
        m_alertBoxes.at(i)->setText(lines.at(i));
}

QList<QPair<int, QString>> AlertPage::lines() const
{
    QList<QPair<int, QString>> lines;
    for (int n = 1; n <= 49; ++n)
        lines.append({n, m_alertBoxes.at(n - 1)->text()});
    return lines;
}

} // namespace lhc
