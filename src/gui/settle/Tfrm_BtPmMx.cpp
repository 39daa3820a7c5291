/*
 * Builds a modal, read-only table of one person's settled rows, either the 包特 set or the 平码 set as
 * the baote flag picks, and lets the user sort it by clicking column titles. showFor fetches the
 * rows with BaoteDetails or PlmDetails. If there are none it shows a notice and returns; otherwise
 * it builds the dialog on the stack and runs it with exec. The constructor writes one table row
 * per DetailRow, and the same flag picks the title, the ninth column and its width.
 */
#include "settle/Tfrm_BtPmMx.h"

#include "app/MsgBox.h"
#include "settle/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

QTableWidgetItem *textItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

// Figures sort as numbers.
QTableWidgetItem *numberItem(double value)
{
    auto *item = new QTableWidgetItem;
    // The double is stored under DisplayRole instead of as text, so the column sorts by value: 9
    // comes before 10, where as strings "10" would sort first.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *yesNoItem(bool value)
{
    auto *item = textItem(value ? QStringLiteral("是") : QStringLiteral("否"));
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

Tfrm_BtPmMx::Tfrm_BtPmMx(const QString &name, bool baote, const QList<DetailRow> &rows, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_BtPmMx"));
    setWindowTitle(
        name +
        (baote ? QStringLiteral(" 的包特明细  -  点击标题排序 ") : QStringLiteral(" 的平码明细  -  点击标题排序")));
    const QStringList titles = {QStringLiteral("方法"),
                                QStringLiteral("项目"),
                                QStringLiteral("金额"),
                                QStringLiteral("回水点数"),
                                QStringLiteral("应付回水"),
                                QStringLiteral("赔率"),
                                QStringLiteral("应付赔金"),
                                QStringLiteral("是否中奖"),
                                baote ? QStringLiteral("是否打和") : QStringLiteral("中奖类型"),
                                QStringLiteral("输赢")};
    // The row count comes from rows and the column count from titles (ten entries), so the loop
    // below fills every cell.
    m_grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(titles.size()), this);
    m_grid->setObjectName(QStringLiteral("Db2"));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    makeReadOnlyGrid(m_grid, 20);
    for (int r = 0; r < rows.size(); ++r) {
        const DetailRow &d = rows.at(r);
        m_grid->setItem(r, 0, textItem(d.method));
        m_grid->setItem(r, 1, textItem(d.item));
        m_grid->setItem(r, 2, numberItem(d.amount));
        m_grid->setItem(r, 3, numberItem(d.rebatePercent));
        m_grid->setItem(r, 4, numberItem(d.rebate));
        m_grid->setItem(r, 5, numberItem(d.odds));
        m_grid->setItem(r, 6, numberItem(d.payout));
        m_grid->setItem(r, 7, yesNoItem(d.won));
        // With baote the ninth column shows the tied flag as 是/否; otherwise it shows the win-type
        // text.
        m_grid->setItem(r, 8, baote ? yesNoItem(d.tied) : textItem(d.winType));
        m_grid->setItem(r, 9, numberItem(d.result));
    }
    int width = 0;
    for (int c = 0; c < titles.size(); ++c) {
        // Column 1 is 250 wide, column 0 is 80, and column 8 is also 80 when not baote; the rest
        // are 60. That totals 250 + 80 + 8×60 = 810 with baote and 250 + 80 + 80 + 7×60 = 830
        // without.
        const int w = c == 1 ? 250 : (c == 0 || (c == 8 && !baote)) ? 80 : 60;
        m_grid->setColumnWidth(c, w);
        width += w;
    }
    // Entry order first; a click on a title sorts by that column, again in the other direction.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's section; with it set to -1 above, the rows
    // keep the order they were given.
    m_grid->setSortingEnabled(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid);
    // Width is the column total plus 30, so 840 or 860; height is fixed at 420.
    setFixedSize(width + 30, 420);
}

void Tfrm_BtPmMx::showFor(const QString &name, bool baote, QWidget *parent)
{
    const QList<DetailRow> rows = baote ? BaoteDetails(name) : PlmDetails(name);
    if (rows.isEmpty()) {
        showInfo(name + (baote ? QStringLiteral(" 没有包特数据。") : QStringLiteral(" 没有平码数据。")));
        return;
    }
    // The dialog lives on the stack, so it is destroyed when exec returns after the user closes
    // it.
    Tfrm_BtPmMx list(name, baote, rows, parent);
    list.exec();
}

} // namespace lhc
