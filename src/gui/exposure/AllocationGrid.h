#pragma once

#include "exposure/Allocation.h"

#include <QTableWidget>

#include <optional>

namespace lhc {

// One half of the keep/report allocation (DBGridEh1: rows 1–25, DBGridEh2: rows 26–49). Only the
// keep and report columns take typing; an edit is reported with the row's values as they were
// before it, and the window decides the new figures.
class AllocationGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit AllocationGrid(const QString &objectName, QWidget *parent = nullptr);

    // Shows the rows in their order; the current row stays where it was.
    void showRows(const QList<AllocRow> &rows);
    // New keep and report of one number already on the grid.
    void updateRow(const AllocRow &row);
    const QList<AllocRow> &rows() const { return m_rows; }
    // The sort marker on a column title (none when `column` is empty).
    void setSortMarker(std::optional<AllocColumn> column, bool descending);

    static constexpr int kKeepColumn = 2;
    static constexpr int kReportColumn = 3;

Q_SIGNALS:
    void rowEdited(const QString &number, int keep, int report, int rememberedKeep, int rememberedReport);
    void titleClicked(AllocColumn column);
    // Enter on the last row: the other half takes over in the same column.
    void leftFromLastRow(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fillCells();
    void cellEdited(QTableWidgetItem *item);
    void moveDown();
    void paintRows();

    QList<AllocRow> m_rows;
    bool m_filling = false;
};

} // namespace lhc
