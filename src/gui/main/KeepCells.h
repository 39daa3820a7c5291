#pragma once

#include "exposure/Exposure.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace lhc {

// The keep summary per number (leSmHz01 … leSmHz49 in PSmHzNN panels), laid out like the
// per-number boxes.
class KeepCells : public QWidget {
    Q_OBJECT
public:
    explicit KeepCells(QWidget *parent = nullptr);

    QLineEdit *box(int n) const { return m_boxes.at(n - 1); }
    void showSummary(const KeepSummary &summary);
    void colour(const QList<TextColour> &colours);
    void relayout(const QList<int> &cellSlots);
    // Each number's caption one point smaller than its box (when fonts follow the window).
    void shrinkCaptions();

private:
    QGridLayout *m_grid;
    QList<QWidget *> m_cells;
    QList<QWidget *> m_spacers;
    QList<QLineEdit *> m_boxes;
    QList<QLabel *> m_captions;
};

} // namespace lhc
