/*
 * Shows the spread rows as an editable table whose columns are indexed by SpreadColumn. load makes
 * one row of items per SpreadRow from spreadRows; checkedRows ends any edit, reads the items back
 * into SpreadRow values and checks each with checkSpreadRow. The tie and even columns are check
 * boxes, the type column is read-only, and the two rate columns take only whole numbers through
 * WholeNumberDelegate.
 */
#include "admin/sysset/SpreadPage.h"

#include "app/MsgBox.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// The order must match the header labels from spreadFields and the widths array in the
// constructor.
enum SpreadColumn { ColTie, ColType, ColTieNumber, ColTieRate, ColRate, ColEven };

// Editor for the rate columns: whole numbers from 0 to 1000000 only.
class WholeNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // The validator is owned by the edit and is deleted with it.
        edit->setValidator(new QIntValidator(0, 1000000, edit));
        return edit;
    }
};

} // namespace

SpreadPage::SpreadPage(QWidget *parent) : QWidget(parent)
{
    m_spread = new QTableWidget(0, spreadFields().size(), this);
    m_spread->setObjectName(QStringLiteral("DBGridEh1"));
    m_spread->setHorizontalHeaderLabels(spreadFields());
    m_spread->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_spread->verticalHeader()->hide();
    m_spread->verticalHeader()->setDefaultSectionSize(22);
    // One width per column; the loop indexes this array by column, so spreadFields must give six
    // columns.
    const int widths[] = {30, 80, 50, 100, 50, 70};
    for (int c = 0; c < m_spread->columnCount(); ++c)
        m_spread->setColumnWidth(c, widths[c]);
    m_spread->setItemDelegateForColumn(ColTieRate, new WholeNumberDelegate(m_spread));
    m_spread->setItemDelegateForColumn(ColRate, new WholeNumberDelegate(m_spread));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_spread, 1);
    layout->addWidget(new QLabel(QStringLiteral("摊入率：普通号码的摊入金额，为包特总额的千分比。"), this));
    layout->addWidget(new QLabel(QStringLiteral("打和码摊入率：打和码的摊入金额，为普通号码摊入额的百分比。"), this));
    for (const QString &text : {QStringLiteral("注意：如果“打和”没有打勾，则“打和码”设置无效。"),
                                QStringLiteral("如果“平均摊入”打勾，则“摊入率”和“打和码摊入率”设置无效。")}) {
        auto *red = new QLabel(text, this);
        red->setStyleSheet(QStringLiteral("color: red"));
        layout->addWidget(red);
    }
}

void SpreadPage::load()
{
    const QList<SpreadRow> rows = spreadRows();
    m_spread->setRowCount(rows.size());
    // Checkable but not editable items, so only the check state can change.
    const auto flagItem = [](bool on) {
        auto *item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return item;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const SpreadRow &row = rows.at(r);
        m_spread->setItem(r, ColTie, flagItem(row.tie));
        auto *type = new QTableWidgetItem(row.type);
        // No ItemIsEditable flag: the bundle type cannot be changed here.
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_spread->setItem(r, ColType, type);
        m_spread->setItem(r, ColTieNumber, new QTableWidgetItem(row.tieNumber));
        m_spread->setItem(r, ColTieRate, new QTableWidgetItem(QString::number(row.tieRate)));
        m_spread->setItem(r, ColRate, new QTableWidgetItem(QString::number(row.rate)));
        m_spread->setItem(r, ColEven, flagItem(row.even));
    }
}

std::optional<QList<SpreadRow>> SpreadPage::checkedRows()
{
    // Moving focus off an open editor commits its text to the item, so the loop below reads the
    // value as typed.
    if (QWidget *editor = m_spread->focusWidget(); editor && m_spread->isAncestorOf(editor))
        m_spread->setFocus(); // ends the edit in progress
    QList<SpreadRow> rows;
    for (int r = 0; r < m_spread->rowCount(); ++r) {
        // SpreadRow is filled in its own field order (type, tie, tie number, tie rate, rate,
        // even), not the column order. toInt gives 0 for empty text.
        SpreadRow row{
            m_spread->item(r, ColType)->text(),         m_spread->item(r, ColTie)->checkState() == Qt::Checked,
            m_spread->item(r, ColTieNumber)->text(),    m_spread->item(r, ColTieRate)->text().toInt(),
            m_spread->item(r, ColRate)->text().toInt(), m_spread->item(r, ColEven)->checkState() == Qt::Checked};
        QString message;
        if (!checkSpreadRow(row, &message)) {
            showWarning(message);
            // The tie number cell of the failing row is chosen, whichever field broke the rule.
            m_spread->setCurrentCell(r, ColTieNumber);
            // Stops at the first bad row, so later rows are not checked.
            return std::nullopt;
        }
        rows << row;
    }
    return rows;
}

} // namespace lhc
