/*
 * Audit-record dialog: filters by time range, operator, name and action, lists up to kShownAtMost
 * matching records, shows the current row's before and after texts whole, checks the hash chain in
 * the background and exports the records. m_records holds the records in grid row order; query
 * refills both, rowChanged reads by row index and verify finds the break by position. Export
 * rebuilds its text from m_records through auditGrid, the same function that fills the grid, so
 * exported before and after texts keep their line breaks.
 */
#include "admin/Tfrm_Sjjl.h"

#include "admin/AuditGrid.h"
#include "app/BackgroundTask.h"
#include "app/Controls.h"
#include "app/ExportFlow.h"
#include "app/MsgBox.h"
#include "store/AuditQuery.h"
#include "store/AuditTrail.h"
#include "store/Database.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Must follow the column order of auditGrid's rows; ColHash + 1 is the column count.
enum Column {
    ColPosition,
    ColTime,
    ColStation,
    ColOperator,
    ColAction,
    ColName,
    ColObject,
    ColBefore,
    ColAfter,
    ColHash
};

// First entry of each filter box; choice maps it to empty, meaning no filter.
const QString kAll = QStringLiteral("全部");

// Operator and name boxes are editable so a name missing from the list can be typed; the action
// box is not.
QComboBox *namedCombo(const QString &objectName, bool editable, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(objectName);
    c->setEditable(editable);
    c->setMinimumWidth(110);
    return c;
}

// A filter box's value: empty for "全部".
QString choice(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text == kAll ? QString() : text;
}

// Figures of several lines shown on one grid line; the boxes below show them whole.
QString oneLine(QString text)
{
    // "\r\n" first, so each pair becomes one space rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

Tfrm_Sjjl::Tfrm_Sjjl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Sjjl"));
    setWindowTitle(QStringLiteral("审计记录"));
    resize(1100, 640);

    m_since = namedLineEdit(QStringLiteral("LeSince"), this);
    m_until = namedLineEdit(QStringLiteral("LeUntil"), this);
    for (QLineEdit *e : {m_since, m_until}) {
        e->setPlaceholderText(QStringLiteral("年-月-日 时:分"));
        e->setMaximumWidth(140);
        // Enter in either time box queries like the button.
        connect(e, &QLineEdit::returnPressed, this, &Tfrm_Sjjl::query);
    }
    m_operator = namedCombo(QStringLiteral("CbbOperator"), true, this);
    m_client = namedCombo(QStringLiteral("CbbClient"), true, this);
    m_action = namedCombo(QStringLiteral("CbbAction"), false, this);
    m_action->addItem(kAll);
    // The action box holds each action's display text; choice hands that text to the filter.
    for (AuditAction a : allAuditActions())
        m_action->addItem(auditActionText(a));
    const AuditNames names = auditNames();
    m_operator->addItem(kAll);
    m_operator->addItems(names.operators);
    m_client->addItem(kAll);
    m_client->addItems(names.clients);

    auto *queryButton = namedButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"), this);
    auto *verifyButton = namedButton(QStringLiteral("BtnVerify"), QStringLiteral("校验哈希链"), this);
    auto *exportButton = namedButton(QStringLiteral("RzBitBtn1"), QStringLiteral("导出/保存为"), this);
    auto *closeButton = namedButton(QStringLiteral("RzBitBtn2"), QStringLiteral("关闭(Esc)"), this);
    connect(queryButton, &QPushButton::clicked, this, &Tfrm_Sjjl::query);
    connect(verifyButton, &QPushButton::clicked, this, &Tfrm_Sjjl::verify);
    connect(exportButton, &QPushButton::clicked, this, &Tfrm_Sjjl::exportClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *filters = new QHBoxLayout;
    auto labelled = [&](const QString &caption, QWidget *w) {
        filters->addWidget(new QLabel(caption, this));
        filters->addWidget(w);
    };
    labelled(QStringLiteral("起始时间："), m_since);
    labelled(QStringLiteral("截止时间："), m_until);
    labelled(QStringLiteral("操作员："), m_operator);
    labelled(QStringLiteral("姓名："), m_client);
    labelled(QStringLiteral("动作："), m_action);
    filters->addWidget(queryButton);
    filters->addStretch();

    m_grid = new QTableWidget(0, ColHash + 1, this);
    m_grid->setObjectName(QStringLiteral("Db2"));
    // auditGrid of no records is used only for its titles.
    m_grid->setHorizontalHeaderLabels(auditGrid({}).titles);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Ten widths, one per column in Column order.
    const QList<int> widths = {50, 130, 80, 60, 80, 60, 150, 180, 180, 80};
    for (int c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(c, widths.at(c));
    connect(m_grid, &QTableWidget::currentCellChanged, this, &Tfrm_Sjjl::rowChanged);

    m_before = new QPlainTextEdit(this);
    m_before->setObjectName(QStringLiteral("MemoBefore"));
    m_after = new QPlainTextEdit(this);
    m_after->setObjectName(QStringLiteral("MemoAfter"));
    auto *figures = new QHBoxLayout;
    // The captions are char literals, so they are turned into QString with fromUtf8 below.
    for (auto [box, caption] : {std::pair{m_before, "变更前："}, std::pair{m_after, "变更后："}}) {
        box->setReadOnly(true);
        box->setMaximumHeight(90);
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption), this));
        column->addWidget(box);
        figures->addLayout(column);
    }

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LbCount"));
    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("LbVerify"));
    m_verdict->setWordWrap(true);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_count);
    bottom->addWidget(m_verdict, 1);
    bottom->addWidget(verifyButton);
    bottom->addWidget(exportButton);
    bottom->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(figures);
    layout->addLayout(bottom);

    // Runs once with empty filter boxes.
    query();
}

void Tfrm_Sjjl::query()
{
    // The time texts go in as typed; checkAuditFilter judges them.
    const AuditFilter filter{m_since->text(), m_until->text(), choice(m_operator), choice(m_client), choice(m_action)};
    QString message;
    if (!checkAuditFilter(filter, &message)) {
        showWarning(message);
        return;
    }
    try {
        // On a DbError the grid and m_records keep the previous result.
        m_records = auditRecords(filter, kShownAtMost);
    } catch (const DbError &e) {
        showError(e.message());
        return;
    }
    const GridData grid = auditGrid(m_records);
    m_grid->setRowCount(grid.rows.size());
    for (int r = 0; r < grid.rows.size(); ++r) {
        const QStringList &cells = grid.rows.at(r);
        for (int c = 0; c < cells.size(); ++c) {
            // Only before and after are flattened; the boxes below show them whole.
            auto *item = new QTableWidgetItem(c == ColBefore || c == ColAfter ? oneLine(cells.at(c)) : cells.at(c));
            if (c == ColPosition)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // A count of exactly kShownAtMost is taken as cut off, so it shows the "only the latest" text
    // even when no more records exist.
    m_count->setText(m_records.size() < kShownAtMost ? QStringLiteral("共 %1 条").arg(m_records.size())
                                                     : QStringLiteral("只显示最近的 %1 条").arg(kShownAtMost));
    // The last row is made current; an empty result leaves none, and rowChanged below clears the
    // boxes.
    if (!m_records.isEmpty())
        m_grid->setCurrentCell(m_records.size() - 1, ColTime);
    rowChanged();
}

void Tfrm_Sjjl::rowChanged()
{
    const int row = m_grid->currentRow();
    const bool valid = row >= 0 && row < m_records.size();
    m_before->setPlainText(valid ? m_records.at(row).before : QString());
    m_after->setPlainText(valid ? m_records.at(row).after : QString());
}

void Tfrm_Sjjl::verify()
{
    AuditVerdict verdict;
    QString error;
    // The code reads verdict and error right after this call returns; a DbError is caught inside
    // the task and reported afterwards.
    runInBackground(this, QStringLiteral("正在校验审计记录,请稍候..."), true, [&](TaskProgress &progress) {
        try {
            // progress.report's result is handed back to verifyAuditTrail on each step.
            verdict = verifyAuditTrail([&progress](qint64 done, qint64 total) { return progress.report(done, total); });
        } catch (const DbError &e) {
            error = e.message();
        }
    });
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    // The last hash is shown only for a sound chain.
    m_verdict->setText(verdict.sound ? verdict.message + QStringLiteral(" 最后一条的哈希：") + verdict.lastHash
                                     : verdict.message);
    // A cancelled run is shown in green like a sound one and skips the break search and warning
    // below.
    m_verdict->setStyleSheet(verdict.sound || verdict.cancelled ? QStringLiteral("color: green;")
                                                                : QStringLiteral("color: red; font-weight: bold;"));
    if (verdict.sound || verdict.cancelled)
        return;
    // The break shown in the grid when the page lists it.
    for (int r = 0; r < m_records.size(); ++r)
        if (m_records.at(r).position == verdict.position) {
            m_grid->setCurrentCell(r, ColTime);
            break;
        }
    showWarning(verdict.message);
}

void Tfrm_Sjjl::exportClicked()
{
    // Checked before the file dialog so nothing is asked when no records are listed.
    if (m_records.isEmpty())
        return;
    if (const auto choice = askExportFile(this))
        exportTo(choice->name, choice->format);
}

void Tfrm_Sjjl::exportTo(const QString &name, ExportFormat format)
{
    // Checked again because exportTo is public and may be called without the dialog.
    if (m_records.isEmpty())
        return;
    // Built from m_records, not from the grid's flattened cells.
    lhc::exportTo(name, format, [this] { return auditGrid(m_records); });
}

} // namespace lhc
