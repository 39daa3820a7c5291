/*
 * Feeds one trend table to a Qt item view. setTable swaps the view number and the table inside a
 * model reset. data() answers each role from the cell text, its column title and the view: styles
 * come from trendCellStyle and hints from trendHint. The fill and ink enums are turned into
 * colours here, and an invalid QColor means the view keeps its default.
 */
#include "settle/TrendTableModel.h"

#include "settle/trend/TrendCells.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPalette>

namespace lhc {

namespace {

// None gives an invalid colour, so data() returns no brush for it. InfoTip follows the current
// palette's tooltip background rather than a fixed colour.
QColor fillColour(TrendCellStyle::Fill fill)
{
    switch (fill) {
    case TrendCellStyle::Fill::None:
        return {};
    case TrendCellStyle::Fill::InfoTip:
        return QApplication::palette().color(QPalette::ToolTipBase);
    case TrendCellStyle::Fill::Red:
        return QColor(220, 0, 0);
    case TrendCellStyle::Fill::Green:
        return QColor(0, 140, 0);
    case TrendCellStyle::Fill::Blue:
        return QColor(0, 0, 220);
    case TrendCellStyle::Fill::Olive:
        return QColor(128, 128, 0);
    case TrendCellStyle::Fill::Purple:
        return QColor(128, 0, 128);
    }
    // Reached only for a value outside the listed cases.
    return {};
}

QColor inkColour(TrendCellStyle::Ink ink)
{
    switch (ink) {
    case TrendCellStyle::Ink::Normal:
        return {};
    case TrendCellStyle::Ink::Grey:
        return QColor(128, 128, 128);
    case TrendCellStyle::Ink::White:
        return Qt::white;
    case TrendCellStyle::Ink::Red:
        return QColor(220, 0, 0);
    case TrendCellStyle::Ink::Green:
        return QColor(0, 140, 0);
    case TrendCellStyle::Ink::Blue:
        return QColor(0, 0, 220);
    }
    return {};
}

} // namespace

void TrendTableModel::setTable(int view, const TrendTable &table)
{
    // A full reset rather than row signals, because the columns and the view-dependent styling may
    // change along with the rows.
    beginResetModel();
    m_view = view;
    m_table = table;
    endResetModel();
}

int TrendTableModel::rowOfKey(const QString &key) const
{
    // Compares the first cell of each row exactly, without trimming. The first match wins, so if a
    // key appears twice the earlier row is returned.
    for (int r = 0; r < m_table.rows.size(); ++r)
        if (m_table.rows.at(r).value(0) == key)
            return r;
    return -1;
}

int TrendTableModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
}

int TrendTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.titles.size());
}

QVariant TrendTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return {};
    // Each row is expected to hold one cell per title; only the row index is checked above.
    const QString &cell = m_table.rows.at(index.row()).at(index.column());
    const QString &title = m_table.titles.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Display trims the cell, while the style lookups below get the raw cell, so padding such
        // as a TAB can still decide the style.
        return cell.trimmed();
    case Qt::TextAlignmentRole:
        return Qt::AlignCenter;
    case Qt::ToolTipRole: {
        const QString hint = trendHint(m_view, title, cell.trimmed());
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::BackgroundRole: {
        // The style is worked out again for each of the background, foreground and font roles.
        const QColor c = fillColour(trendCellStyle(m_view, index.column(), title, cell).fill);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = inkColour(trendCellStyle(m_view, index.column(), title, cell).ink);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::FontRole:
        if (trendCellStyle(m_view, index.column(), title, cell).bold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant TrendTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_table.titles.size())
        return m_table.titles.at(section);
    return {};
}

} // namespace lhc
