#pragma once

#include <QAbstractItemModel>
#include <QSignalBlocker>
#include <QTableWidget>

namespace lhc {

// Sets many cells of a table at once: the model stays quiet meanwhile (no per-cell change
// signals, no per-cell repaint) and the view repaints once at the end. Rows are not added or
// removed meanwhile.
class QuietFill {
public:
    explicit QuietFill(QTableWidget *table) : m_table(table), m_block(table->model()) {}
    ~QuietFill() { m_table->viewport()->update(); }
    QuietFill(const QuietFill &) = delete;
    QuietFill &operator=(const QuietFill &) = delete;

private:
    QTableWidget *m_table;
    QSignalBlocker m_block;
};

} // namespace lhc
