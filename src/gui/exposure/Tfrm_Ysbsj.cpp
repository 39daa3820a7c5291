/*
 * Lists report batches from listReportBatches() in a single-selection grid and shows the current
 * batch's detail text below it. Moving the current row redraws the detail. The two withdraw
 * buttons ask first and call the matching withdraw function. On success the whole list is reloaded
 * and withdrawn is emitted; a failure only shows the error and leaves the list as it was.
 */
#include "exposure/Tfrm_Ysbsj.h"

#include "app/ScreenButton.h"

#include "app/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

Tfrm_Ysbsj::Tfrm_Ysbsj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Ysbsj"));
    setWindowTitle(QStringLiteral("已上报数据"));
    auto *v = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("上报单号"), QStringLiteral("上报时间"), QStringLiteral("上庄姓名")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(2, 70);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // currentCellChanged passes row and column numbers that showDetail ignores; it reads the
    // current row itself.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &Tfrm_Ysbsj::showDetail);
    v->addWidget(m_grid, 1);
    auto *caption = new QLabel(QStringLiteral("上报明细："));
    v->addWidget(caption);
    m_detail = new QPlainTextEdit;
    m_detail->setObjectName(QStringLiteral("RzMemo1"));
    m_detail->setReadOnly(true);
    caption->setBuddy(m_detail);
    v->addWidget(m_detail, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        return screenButton(QString::fromLatin1(name), QString::fromUtf8(text), buttons);
    };
    connect(button("BtnCh", "撤回该单"), &QPushButton::clicked, this, &Tfrm_Ysbsj::withdrawCurrent);
    connect(button("BtnChAll", "撤回全部"), &QPushButton::clicked, this, &Tfrm_Ysbsj::withdrawAll);
    buttons->addStretch();
    connect(button("RzBitBtn2", "关闭(Esc)"), &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);
    resize(600, 420);
    loadList();
}

void Tfrm_Ysbsj::loadList()
{
    m_rows = listReportBatches();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        // The short number is what operators read and type; the whole one stays in the tooltip.
        const QString cells[] = {shortReportNumber(m_rows[r].sbdh), m_rows[r].time, m_rows[r].dealer};
        for (int c = 0; c < 3; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        m_grid->item(r, 0)->setToolTip(m_rows[r].sbdh);
    }
    // Setting row 0 may emit no change signal, for an empty list or when row 0 is already current
    // after a reload. So showDetail is called directly to keep the memo in step with the grid.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
    showDetail();
}

void Tfrm_Ysbsj::showDetail()
{
    const int row = m_grid->currentRow();
    // Any row outside m_rows empties the memo; CRLF line ends become LF for the plain-text view.
    m_detail->setPlainText(row >= 0 && row < m_rows.size()
                               ? QString(m_rows[row].detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                               : QString());
}

void Tfrm_Ysbsj::withdrawCurrent()
{
    const int row = m_grid->currentRow();
    // Nothing happens without a current row inside m_rows, or when the question is answered no.
    if (row < 0 || row >= m_rows.size() || !askYesNo(kWithdrawOneQuestion, QStringLiteral("提问"), true))
        return;
    QString error;
    const bool ok = withdrawReportBatch(m_rows[row].sbdh, &error);
    afterWithdrawal(ok, error);
}

void Tfrm_Ysbsj::withdrawAll()
{
    // Needs a current row, which loadList sets whenever the list is not empty.
    if (m_grid->currentRow() < 0 || !askYesNo(kWithdrawAllQuestion, QStringLiteral("提问"), true))
        return;
    QString error;
    const bool ok = withdrawAllReportBatches(&error);
    afterWithdrawal(ok, error);
}

void Tfrm_Ysbsj::afterWithdrawal(bool ok, const QString &error)
{
    if (!ok) {
        showWarning(error);
        return;
    }
    // Reloaded from the database, so the grid shows whatever remains after the withdrawal.
    loadList();
    Q_EMIT withdrawn();
}

} // namespace lhc
