/*
 * Dialog listing the period's orders: the left side chooses client or dealer level and a name, the
 * right side shows the grid, the current order's summary and the withdraw and export buttons.
 * m_orders holds the rows in grid order, so grid row r is m_orders[r]; showOrders rebuilds both,
 * withdraw removes from both together, and rowChanged and withdraw read by that index. The
 * constructor ends with switchMode then showAll, so the dialog opens with the chosen level's names
 * listed but all orders shown.
 */
#include "admin/Tfrm_Czjl.h"

#include "app/Amount.h"
#include "app/Controls.h"
#include "app/ExportFlow.h"
#include "app/MsgBox.h"
#include "domain/BetOrder.h"
#include "settle/Bills.h"
#include "store/DataAccess.h"
#include "widgets/NameList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Must follow the order of the header labels and of the cells list in showOrders.
enum Column { ColTime, ColOperator, ColLevel, ColName, ColTotal, ColSource, ColSummary, ColId };

} // namespace

Tfrm_Czjl::Tfrm_Czjl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Czjl"));
    setWindowTitle(QStringLiteral("历史操作记录"));
    resize(980, 600);

    const LevelButtons levels = makeLevelButtons(this);
    m_client = levels.client;
    m_dealer = levels.dealer;
    // Both buttons run switchMode, which reads only m_client's checked state.
    connect(m_client, &QToolButton::clicked, this, &Tfrm_Czjl::switchMode);
    connect(m_dealer, &QToolButton::clicked, this, &Tfrm_Czjl::switchMode);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("RzListBox1"));
    // Clicking the row that is already current fires no currentRowChanged, so this reloads that
    // name's orders; both loads pass an empty level.
    connect(m_names, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showOrders(QString(), item->text()); });
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row is -1 when the list is cleared.
        if (row >= 0)
            showOrders(QString(), m_names->item(row)->text());
    });
    auto *all = namedButton(QStringLiteral("BtAll"), QStringLiteral("显示全部"), this);
    connect(all, &QPushButton::clicked, this, &Tfrm_Czjl::showAll);
    auto *left = new QVBoxLayout;
    left->addLayout(levels.row);
    left->addWidget(m_names, 1);
    left->addWidget(all);

    auto *withdrawButton = namedButton(QStringLiteral("RzBitBtn2"), QStringLiteral("撤销此单"), this);
    auto *exportButton = namedButton(QStringLiteral("RzBitBtn1"), QStringLiteral("导出/保存为"), this);
    connect(withdrawButton, &QPushButton::clicked, this, &Tfrm_Czjl::withdraw);
    connect(exportButton, &QPushButton::clicked, this, &Tfrm_Czjl::exportClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(withdrawButton);
    buttons->addWidget(exportButton);
    buttons->addStretch();

    m_grid = new QTableWidget(0, 8, this);
    m_grid->setObjectName(QStringLiteral("Db2"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("级别"),
                                       QStringLiteral("姓名"), QStringLiteral("总额"), QStringLiteral("来源"),
                                       QStringLiteral("摘要"), QStringLiteral("ID")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Columns may be dragged; shownGrid follows the shown order.
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Level and ID stay in the grid, hidden.
    m_grid->setColumnHidden(ColLevel, true);
    m_grid->setColumnHidden(ColId, true);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &Tfrm_Czjl::rowChanged);

    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("Memo1"));
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(90);
    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(m_grid, 1);
    right->addWidget(new QLabel(QStringLiteral("摘要详细信息："), this));
    right->addWidget(m_summary);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 6);

    switchMode();
    showAll();
}

void Tfrm_Czjl::switchMode()
{
    // Dealer whenever the client button is not checked.
    const QString level = m_client->isChecked() ? kLevelClient : kLevelDealer;
    {
        // Blocked so refilling the list fires no row change, which would load one name's orders
        // before the level-wide load below.
        const QSignalBlocker block(m_names);
        fillNameList(m_names, level);
    }
    showOrders(level, QString());
}

void Tfrm_Czjl::showAll()
{
    {
        // Blocked so clearing the current row triggers no load; showOrders then lists every order.
        const QSignalBlocker block(m_names);
        m_names->setCurrentRow(-1);
        m_names->clearSelection();
    }
    showOrders(QString(), QString());
}

void Tfrm_Czjl::showOrders(const QString &level, const QString &name)
{
    // Replaced before the grid is refilled so both keep the same row indices.
    m_orders = historyOrders(level, name);
    m_grid->setRowCount(m_orders.size());
    for (int r = 0; r < m_orders.size(); ++r) {
        const OrderHeader &o = m_orders.at(r);
        const QStringList cells = {o.time,   o.operatorName, o.level, o.name, formatAmount(o.total),
                                   o.source, o.summary,      o.id};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c == ColTotal)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // Hidden while one name is chosen, shown again for level-wide or full lists.
    m_grid->setColumnHidden(ColName, !name.isEmpty());
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, c == ColTime ? 150 : c == ColSummary ? 450 : 60);
    if (!m_orders.isEmpty())
        m_grid->setCurrentCell(0, ColTime);
    // Also covers an empty list, where no current cell is set and the summary must be cleared.
    rowChanged();
}

void Tfrm_Czjl::rowChanged()
{
    const int row = m_grid->currentRow();
    // The bounds check leaves the summary empty when no row is current.
    m_summary->setPlainText(row >= 0 && row < m_orders.size() ? m_orders.at(row).summary : QString());
}

void Tfrm_Czjl::withdraw()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_orders.size()) {
        showInfo(QStringLiteral("请先选择一条要撤销的记录。"));
        return;
    }
    // A copy, since the row is removed from m_orders below while the order is still used.
    const OrderHeader order = m_orders.at(row);
    // An empty refusal means the order may be withdrawn.
    if (const QString refusal = WithdrawRefusal(order); !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    // Only an explicit Yes goes on; No or closing the box stops.
    if (MsgBox(WithBillWarning(WithdrawQuestion(order), order.name, order.time), QStringLiteral("提问"),
               QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString message;
    if (!WithdrawOrder(order.id, &message)) {
        showError(message);
        return;
    }
    // Removed from list and grid together so indices stay aligned; the current row moves, hence
    // the summary refresh.
    m_orders.removeAt(row);
    m_grid->removeRow(row);
    rowChanged();
    // Emitted only after the order is withdrawn and off the grid.
    Q_EMIT orderWithdrawn(WithdrawLogLine(order));
}

void Tfrm_Czjl::exportClicked()
{
    // Checked before the file dialog so an empty grid opens none.
    if (m_grid->rowCount() == 0)
        return;
    if (const auto choice = askExportFile(this))
        exportTo(choice->name, choice->format);
}

void Tfrm_Czjl::exportTo(const QString &name, ExportFormat format)
{
    // Checked again because exportTo is public and may be called without the dialog.
    if (m_grid->rowCount() == 0)
        return;
    // The grid is handed over as a function that builds it, not as ready data.
    lhc::exportTo(name, format, [this] { return shownGrid(); });
}

GridData Tfrm_Czjl::shownGrid() const
{
    // The grid as shown: visible columns in their shown order.
    GridData grid;
    QList<int> columns;
    QHeaderView *header = m_grid->horizontalHeader();
    // v is the shown position; logicalIndex maps it to the column, so moved columns come out in
    // shown order and hidden ones (level, ID, name when filtered) are left out.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!m_grid->isColumnHidden(c)) {
            columns << c;
            grid.titles << m_grid->horizontalHeaderItem(c)->text();
        }
    }
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        // Every cell of every row was set in showOrders; rows removed by withdraw are gone from
        // the grid too.
        for (int c : columns)
            cells << m_grid->item(r, c)->text();
        grid.rows << cells;
    }
    return grid;
}

} // namespace lhc
