/*
 * Flat list model over a CombinationList; each change resets the whole model, and rows display
 * m_list.text.
 */
#include "entry/CombinationModel.h"

namespace lhc {

void CombinationModel::setList(CombinationList list)
{
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

void CombinationModel::removeRows(const QList<qsizetype> &rows)
{
    // A reset, not row-removal signals, since the rows may be scattered; views lose their
    // selection.
    beginResetModel();
    m_list.removeRows(rows);
    endResetModel();
}

int CombinationModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant CombinationModel::data(const QModelIndex &index, int role) const
{
    // Only DisplayRole is served; out-of-range rows yield an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list.size())
        return {};
    return m_list.text(index.row());
}

} // namespace lhc
