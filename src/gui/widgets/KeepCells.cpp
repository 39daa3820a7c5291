/*
 * Shows the keep summary in the shared 49-cell NumberGrid: each cell pairs a label caption, tinted
 * with its number's wave colour, with a read-only box that never takes the focus. showSummary
 * writes each cell's text by number, colour sets the boxes' text colours in number order, and
 * shrinkCaptions sizes the captions one point under their boxes.
 */
#include "widgets/KeepCells.h"

#include "numbers/Groups.h"
#include "widgets/FigureColours.h"
#include "widgets/FigureWidths.h"

#include <QLabel>
#include <QLineEdit>

namespace lhc {

namespace {

QWidget *keepCaption(int n, const QStringList &captions, QWidget *cell)
{
    auto *caption = new QLabel(captions.at(n - 1), cell);
    // Every caption is fitted against all 49 texts, so the labels share one width.
    fitCaptions(caption, captions);
    QPalette lp = caption->palette();
    lp.setColor(QPalette::WindowText, screenColour(waveColour(n), lp));
    caption->setPalette(lp);
    return caption;
}

} // namespace

KeepCells::KeepCells(QWidget *parent)
    : NumberGrid({QStringLiteral("FlowPanelHz"),
                  [](int n) -> QString { return QStringLiteral("PSmHz") + numberText(n); }, QStringLiteral("leSmHz"),
                  QStringLiteral("PeSmHz")},
                 keepCaption, parent)
{
    for (int n = 1; n <= 49; ++n) {
        box(n)->setReadOnly(true);
        box(n)->setFocusPolicy(Qt::NoFocus);
    }
    QStringList lines;
    for (int n = 1; n <= 49; ++n)
        lines << numberText(n) + QStringLiteral("=0");
    relayout(flowSlots(lines));
}

void KeepCells::showSummary(const KeepSummary &summary)
{
    for (const KeepCell &cell : summary.cells) {
        // Cells whose number falls outside 1..49 are ignored.
        if (cell.number < 1 || cell.number > 49)
            continue;
        QLineEdit *b = box(cell.number);
        // Unchanged text is not rewritten.
        if (b->text() != cell.text)
            b->setText(cell.text);
    }
}

void KeepCells::colour(const QList<TextColour> &colours)
{
    for (int n = 1; n <= 49 && n <= colours.size(); ++n) {
        QLineEdit *b = box(n);
        QPalette p = b->palette();
        p.setColor(QPalette::Text, screenColour(colours.at(n - 1), palette()));
        b->setPalette(p);
    }
}

void KeepCells::shrinkCaptions()
{
    for (int n = 1; n <= 49; ++n) {
        const qreal size = box(n)->font().pointSizeF();
        // pointSizeF() is -1 for a pixel-sized font, so such boxes, and boxes of 1 point or less,
        // leave their caption as it is; a 9-point box gives an 8-point caption.
        if (size <= 1)
            continue;
        // The caption keeps its own face; only the figures are narrowed.
        QFont f = caption(n)->font();
        f.setPointSizeF(size - 1);
        if (caption(n)->font() != f)
            caption(n)->setFont(f);
    }
}

} // namespace lhc
