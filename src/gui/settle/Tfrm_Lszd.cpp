/*
 * History bills screen. It shows ledger rows for one side, for one selected person, or for
 * everyone; m_view records which, and showView rebuilds the whole display on every change.
 * showView refreshes the period list, fetches the view's BillView and narrows its rows by the
 * period and date filters. It then refills the grid and sets the balance and the filtered-sum
 * text. The payment, delete and clear actions write through RecordPayment, DeleteBillRow and
 * ClearBills, then call showView so the grid and balance show the change. Each filter widget
 * re-runs showView with the current view.
 */
#include "settle/Tfrm_Lszd.h"

#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/ScreenButton.h"
#include "domain/BetOrder.h"
#include "settle/ReadOnlyGrid.h"
#include "settle/SidePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// One colour per operation summary, used both by the legend labels and by the row text in
// fillGrid, so the two always match.
const QColor kOwed(255, 0, 0);     // 应收
const QColor kOwing(128, 0, 0);    // 应付
const QColor kReceived(0, 0, 255); // 收款
const QColor kPaid(64, 128, 128);  // 付款

QColor summaryColour(const QString &summary)
{
    if (summary == QStringLiteral("应收"))
        return kOwed;
    if (summary == QStringLiteral("应付"))
        return kOwing;
    if (summary == QStringLiteral("收款"))
        return kReceived;
    if (summary == QStringLiteral("付款"))
        return kPaid;
    // Any other summary gets an invalid QColor, which fillGrid checks so those rows keep the
    // default text colour.
    return {};
}

int columnWidth(const QString &title)
{
    static const QHash<QString, int> widths = {{QStringLiteral("日期"), 220},    {QStringLiteral("开奖号码"), 190},
                                               {QStringLiteral("级别"), 40},     {QStringLiteral("期号"), 65},
                                               {QStringLiteral("操作摘要"), 70}, {QStringLiteral("金额"), 60}};
    // Titles not in the table, such as ID and 姓名, get 80.
    return widths.value(title, 80);
}

QLabel *legend(const char *text, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

Tfrm_Lszd::Tfrm_Lszd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Lszd"));
    setWindowTitle(QStringLiteral("历史帐单"));

    m_picker = new SidePicker(this);
    connect(m_picker, &SidePicker::sidePressed, this, &Tfrm_Lszd::pressSide);
    m_names = m_picker->names();
    // A click on a name switches to that person's rows.
    connect(m_names, &QListWidget::itemClicked, this, [this] { showView(View::Person); });

    m_all = new QCheckBox(QStringLiteral("显示全部"), this);
    m_all->setObjectName(QStringLiteral("ChkAll"));
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the box shows everyone. Unchecking returns to the person's rows when a name is
        // selected, and otherwise to the side's rows.
        showView(on ? View::All : selectedName().isEmpty() ? View::Side : View::Person);
    });
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("CbQh"));
    m_byDate = new QCheckBox(QStringLiteral("日期从"), this);
    m_byDate->setObjectName(QStringLiteral("ChkDate"));
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_from->setObjectName(QStringLiteral("DtFrom"));
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("DtTo"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Date edits matter only while the date filter is on, since filter() ignores the dates
        // otherwise.
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (m_byDate->isChecked())
                showView(m_view);
        });
    }
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { showView(m_view); });
    connect(m_byDate, &QCheckBox::toggled, this, [this] { showView(m_view); });

    auto *legendRow = new QHBoxLayout;
    legendRow->addWidget(legend("应收", kOwed, this));
    legendRow->addWidget(legend("应付", kOwing, this));
    legendRow->addWidget(legend("收款", kReceived, this));
    legendRow->addWidget(legend("付款", kPaid, this));
    legendRow->addSpacing(20);
    legendRow->addWidget(m_all);
    legendRow->addStretch();
    legendRow->addWidget(new QLabel(QStringLiteral("期号"), this));
    legendRow->addWidget(m_period);
    legendRow->addWidget(m_byDate);
    legendRow->addWidget(m_from);
    legendRow->addWidget(new QLabel(QStringLiteral("到"), this));
    legendRow->addWidget(m_to);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Db2"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    makeReadOnlyGrid(m_grid, 20);
    // Selected rows get the palette's tooltip background and black text instead of the default
    // highlight.
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: %1; selection-color: black; }")
                              .arg(QApplication::palette().color(QPalette::ToolTipBase).name()));

    m_balanceLabel = new QLabel(this);
    m_balanceLabel->setObjectName(QStringLiteral("LbYe"));
    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("LeYe"));
    m_balance->setReadOnly(true);
    m_balance->setFixedWidth(100);
    m_shownSum = new QLabel(this);
    m_shownSum->setObjectName(QStringLiteral("LbShownSum"));
    QPushButton *receive = screenButton(QStringLiteral("RzBtSk"), QStringLiteral("收款"));
    QPushButton *pay = screenButton(QStringLiteral("RzBtFk"), QStringLiteral("付款"));
    QPushButton *remove = screenButton(QStringLiteral("RzBtDel"), QStringLiteral("删除一笔"));
    QPushButton *clear = screenButton(QStringLiteral("RzBtClear"), QStringLiteral("清空帐单"));
    connect(receive, &QPushButton::clicked, this, [this] { recordPayment(PaymentKind::Receive); });
    connect(pay, &QPushButton::clicked, this, [this] { recordPayment(PaymentKind::Pay); });
    connect(remove, &QPushButton::clicked, this, &Tfrm_Lszd::deleteRow);
    connect(clear, &QPushButton::clicked, this, &Tfrm_Lszd::clearPerson);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_balanceLabel);
    bottom->addWidget(m_balance);
    bottom->addSpacing(12);
    bottom->addWidget(m_shownSum);
    bottom->addStretch();
    for (QPushButton *b : {receive, pay, remove, clear})
        bottom->addWidget(b);

    auto *right = new QVBoxLayout;
    right->addLayout(legendRow);
    right->addWidget(m_grid, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_picker);
    layout->addLayout(right, 1);
    resize(1000, 560);
    // The screen opens on the client side, with no name selected.
    pressSide(kLevelClient);
}

QString Tfrm_Lszd::side() const
{
    return m_picker->side();
}

QString Tfrm_Lszd::selectedName() const
{
    const QListWidgetItem *item = m_names->currentItem();
    // An item can stay current after its selection is cleared, so it must also be selected to
    // count; otherwise the result is empty, and the actions and views treat that as no person
    // chosen.
    return item && item->isSelected() ? item->text() : QString();
}

void Tfrm_Lszd::pressSide(const QString &level)
{
    // setSide lists the names with none selected, so the side view is the only one that fits.
    m_picker->setSide(level, SidePeople(level));
    showView(View::Side);
}

void Tfrm_Lszd::selectName(const QString &name)
{
    const QList<QListWidgetItem *> found = m_names->findItems(name, Qt::MatchExactly);
    // A name not in the current side's list leaves the view unchanged.
    if (found.isEmpty())
        return;
    m_names->setCurrentItem(found.first());
    showView(View::Person);
}

BillFilter Tfrm_Lszd::filter() const
{
    BillFilter f;
    // Index 0 is the 全部期号 entry and means no period filter; an empty period is what filter()
    // returns for it.
    f.period = m_period->currentIndex() > 0 ? m_period->currentText() : QString();
    if (m_byDate->isChecked()) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    return f;
}

void Tfrm_Lszd::fillPeriods()
{
    const QString kept = m_period->currentText();
    // Signals are blocked so clearing and refilling the list does not fire currentIndexChanged,
    // which would call showView again from inside showView.
    const QSignalBlocker block(m_period);
    m_period->clear();
    m_period->addItem(QStringLiteral("全部期号"));
    m_period->addItems(billPeriods());
    const int at = m_period->findText(kept);
    // The earlier period stays chosen when it is still listed. A miss (-1) and the 全部期号 entry
    // itself (0) both end at index 0.
    m_period->setCurrentIndex(at > 0 ? at : 0);
}

void Tfrm_Lszd::showView(View view)
{
    m_view = view;
    // Every view but All unchecks the box. Signals are blocked so its toggled handler does not
    // start a second showView.
    if (view != View::All && m_all->isChecked()) {
        const QSignalBlocker block(m_all);
        m_all->setChecked(false);
    }
    fillPeriods();
    BillView shown;
    // billsSum receives the side for the side and person views, and an empty level in the All
    // view.
    QString sumLevel = side();
    if (view == View::All) {
        shown = AllBills();
        sumLevel.clear();
    } else if (view == View::Person && !selectedName().isEmpty()) {
        shown = PersonBills(selectedName(), side());
    } else {
        m_view = View::Side;
        shown = SideBills(side());
    }
    const BillFilter f = filter();
    const QList<BillRow> rows = filterBills(shown.rows, f);
    fillGrid(rows);
    m_balanceLabel->setText(shown.label);
    m_balance->setText(billAmountText(shown.balance));
    // The count-and-sum text appears only when a period or date filter is active; otherwise it is
    // blank.
    m_shownSum->setText(f.isEmpty() ? QString()
                                    : QStringLiteral("筛选出 %1 笔，合计: ").arg(rows.size()) +
                                billAmountText(billsSum(rows, sumLevel)));
}

void Tfrm_Lszd::fillGrid(const QList<BillRow> &rows)
{
    // The columns depend on the view: All adds 级别 and 姓名, Side adds only 姓名, Person neither. ID is
    // always column 0 and the amount always last.
    QStringList titles{QStringLiteral("ID")};
    if (m_view == View::All)
        titles << QStringLiteral("级别");
    if (m_view != View::Person)
        titles << QStringLiteral("姓名");
    titles << QStringLiteral("日期") << QStringLiteral("期号") << QStringLiteral("开奖号码")
           << QStringLiteral("操作摘要") << QStringLiteral("金额");
    // clear() drops the old items and header labels, because the column set can change between
    // views.
    m_grid->clear();
    m_grid->setColumnCount(static_cast<int>(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const BillRow &b = rows.at(r);
        QStringList cells{QString::number(b.id)};
        if (m_view == View::All)
            cells << b.level;
        if (m_view != View::Person)
            cells << b.name;
        cells << b.date << b.period << b.drawText << b.summary << billAmountText(b.amount);
        // The summary colour is applied to every cell of the row, not just the summary cell.
        const QColor colour = summaryColour(b.summary);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (colour.isValid())
                item->setForeground(colour);
            if (c == cells.size() - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    for (int c = 0; c < titles.size(); ++c)
        m_grid->setColumnWidth(c, columnWidth(titles.at(c)));
    m_grid->setColumnHidden(0, true); // the row number is the key, never shown
    // Selecting the last row makes it current, so 删除一笔 has a target without a click.
    if (!rows.isEmpty())
        m_grid->selectRow(static_cast<int>(rows.size()) - 1);
}

void Tfrm_Lszd::recordPayment(PaymentKind kind)
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        showInfo(QStringLiteral("请先选择要操作的玩家或上庄。"));
        return;
    }
    // askText returns no value when the prompt is cancelled; that case stops here with no message.
    const std::optional<QString> typed = askText(this,
                                                 kind == PaymentKind::Receive ? QStringLiteral("请输入收款金额")
                                                                              : QStringLiteral("请输入付款金额"),
                                                 QString());
    if (!typed)
        return;
    const PaymentResult r = RecordPayment(side(), name, kind, *typed, [](const QString &question) {
        return askYesNo(question, QStringLiteral("提问"), true);
    });
    // An empty message means nothing more is shown or refreshed.
    if (r.message.isEmpty())
        return;
    // A message with its own caption is shown as a warning, and the view is not refreshed.
    if (!r.caption.isEmpty()) {
        MsgBox(r.message, r.caption, QMessageBox::Warning);
        return;
    }
    if (r.written)
        showInfo(r.message);
    else
        showWarning(r.message);
    // After a reported result, the person's rows and balance are reloaded.
    showView(View::Person);
}

void Tfrm_Lszd::deleteRow()
{
    const int row = m_grid->currentRow();
    // Row 0 of a column-less or empty cell has no item, which counts as nothing selected.
    if (row < 0 || !m_grid->item(row, 0)) {
        showInfo(QStringLiteral("请先选择一条记录。"));
        return;
    }
    if (!askYesNo(deleteBillQuestion(), QStringLiteral("提问"), true))
        return;
    // The row's key is the hidden ID in column 0. The grid's current row points into the filtered
    // rows shown, not into the full ledger.
    if (!DeleteBillRow(m_grid->item(row, 0)->text().toInt()))
        showWarning(QStringLiteral("删除失败！"));
    // The view is rebuilt even after a failed delete, so the grid always mirrors the stored rows.
    showView(m_view);
}

void Tfrm_Lszd::clearPerson()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        showInfo(QStringLiteral("请先选择要操作的玩家或上庄。"));
        return;
    }
    if (!askYesNo(clearBillsQuestion(name), QStringLiteral("提问"), true))
        return;
    QString message;
    // ClearBills fills message for both outcomes; only the icon differs.
    if (ClearBills(name, &message))
        showInfo(message);
    else
        showWarning(message);
    showView(View::Person);
}

} // namespace lhc
