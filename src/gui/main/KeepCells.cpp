/*
 * Creates 49 number cells, each a caption label coloured by its number's wave beside a read-only
 * figure box, plus three empty spacers. All of them are placed in one grid by relayout.
 * showSummary and colour address boxes by number n at index n-1. In relayout's slot list a
 * positive value s means cell s and a negative value -k means spacer k. Slots fill columns of 13
 * rows. The constructor lays the grid out once from flowSlots over 49 "NN=0" lines.
 */
#include "main/KeepCells.h"

#include "main/FigureColours.h"
#include "main/FigureWidths.h"
#include "numbers/Groups.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace lhc {

KeepCells::KeepCells(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FlowPanelHz"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(1);
    QStringList captions;
    // All captions are built before any label, so fitCaptions can size each label against the
    // whole set.
    for (int n = 1; n <= 49; ++n)
        captions << numberText(n) + GroupOfNumber(numberText(n), QStringLiteral("生肖"));
    for (int n = 1; n <= 49; ++n) {
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("PSmHz") + numberText(n));
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        const QString wave = WaveOf(n);
        auto *caption = new QLabel(captions.at(n - 1), cell);
        fitCaptions(caption, captions);
        QPalette lp = caption->palette();
        // 红波 is shown red, 绿波 green, and any other wave blue.
        lp.setColor(QPalette::WindowText, screenColour(wave == QStringLiteral("红波")   ? TextColour::Red
                                                       : wave == QStringLiteral("绿波") ? TextColour::Green
                                                                                       : TextColour::Blue,
                                                       lp));
        caption->setPalette(lp);
        auto *box = new QLineEdit(cell);
        box->setObjectName(QStringLiteral("leSmHz") + numberText(n));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFont(figureFont(box->font()));
        fitFigures(box, FigureKind::Amount);
        row->addWidget(caption);
        row->addWidget(box, 1);
        m_cells << cell;
        m_boxes << box;
        m_captions << caption;
    }
    // Spacers are numbered 1 to 3, which relayout reaches through slot values -1 to -3.
    for (int i = 1; i <= 3; ++i) {
        auto *spacer = new QWidget(this);
        spacer->setObjectName(QStringLiteral("PeSmHz") + QString::number(i));
        m_spacers << spacer;
    }
    QStringList lines;
    for (int n = 1; n <= 49; ++n)
        lines << numberText(n) + QStringLiteral("=0");
    relayout(flowSlots(lines));
}

// Numbers outside 1 to 49 are skipped. A box is rewritten only when its text differs.
void KeepCells::showSummary(const KeepSummary &summary)
{
    for (const KeepCell &cell : summary.cells) {
        if (cell.number < 1 || cell.number > 49)
            continue;
        QLineEdit *b = m_boxes.at(cell.number - 1);
        if (b->text() != cell.text)
            b->setText(cell.text);
    }
}

// Only the first min(49, colours.size()) boxes change, so a short list leaves the remaining boxes
// as they were.
void KeepCells::colour(const QList<TextColour> &colours)
{
    for (int n = 1; n <= 49 && n <= colours.size(); ++n) {
        QLineEdit *b = m_boxes.at(n - 1);
        QPalette p = b->palette();
        p.setColor(QPalette::Text, screenColour(colours.at(n - 1), palette()));
        b->setPalette(p);
    }
}

// For example, a 10-point box gets a 9-point caption. A box whose size is 1 point or less, or
// which has a pixel-sized font (pointSizeF then returns -1), is skipped. The font is set only when
// it differs, to avoid a needless relayout.
void KeepCells::shrinkCaptions()
{
    for (int i = 0; i < m_captions.size(); ++i) {
        const qreal box = m_boxes.at(i)->font().pointSizeF();
        if (box <= 1)
            continue;
        // The caption keeps its own face; only the figures are narrowed.
        QFont f = m_captions.at(i)->font();
        f.setPointSizeF(box - 1);
        if (m_captions.at(i)->font() != f)
            m_captions.at(i)->setFont(f);
    }
}

// Position i goes to row i % 13 and column i / 13. For example, i = 14 lands at row 1, column 1.
// Updates are off while widgets are placed, so the grid repaints once at the end.
void KeepCells::relayout(const QList<int> &cellSlots)
{
    setUpdatesEnabled(false);
    for (int i = 0; i < cellSlots.size(); ++i) {
        const int s = cellSlots.at(i);
        QWidget *w = s > 0 ? m_cells.at(s - 1) : m_spacers.at(-s - 1);
        m_grid->addWidget(w, i % 13, i / 13);
    }
    setUpdatesEnabled(true);
}

} // namespace lhc
