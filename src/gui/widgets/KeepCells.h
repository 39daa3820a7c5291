#pragma once

#include "exposure/Exposure.h"
#include "widgets/NumberGrid.h"

#include <QList>

namespace lhc {

// The keep summary per number (leSmHz01 … leSmHz49 in PSmHzNN panels), laid out like the
// per-number boxes.
class KeepCells : public NumberGrid {
    Q_OBJECT
public:
    explicit KeepCells(QWidget *parent = nullptr);

    void showSummary(const KeepSummary &summary);
    void colour(const QList<TextColour> &colours);
    // Each number's caption one point smaller than its box (when fonts follow the window).
    void shrinkCaptions();
};

} // namespace lhc
