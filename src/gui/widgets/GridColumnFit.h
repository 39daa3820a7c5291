#pragma once

#include "exposure/FigureRange.h"

#include <QList>
#include <QObject>

class QTableWidget;

namespace lhc {

// Fits a grid's columns into its width, so that it never needs a sideways scroll bar: figure
// columns are as wide as their widest figure (or their title), the text columns share what is
// left in proportion to their designed widths, up to those widths. A text longer than its column
// ends in "…"; the cell's tooltip shows it whole.
class GridColumnFit : public QObject {
    Q_OBJECT
public:
    struct Column {
        int designed = 0; // 0: hidden
        bool figure = false;
    };

    // The grid's fitter, made on first use.
    static GridColumnFit *of(QTableWidget *grid);

    void setColumns(const QList<Column> &columns, FigureKind figures);
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridColumnFit(QTableWidget *grid);
    int titleWidth(int column) const;

    QTableWidget *m_grid;
    QList<Column> m_columns;
    FigureKind m_figures = FigureKind::Amount;
};

} // namespace lhc
