/*
 * Builds the lower strip of the keep/report screen: a read-only memo with the report texts, a grid
 * of copy buttons with a web-report button, and a group that posts a batch to a chosen built-in
 * dealer. The panel holds no allocation of its own. setAllocation gives it two callbacks, and
 * loadMemoData pulls the ordered rows through them into m_texts, which both the memo and the copy
 * buttons read. setAllocation must run before loadMemoData, the keep-data copy or a post, since
 * each of these calls the stored functions. Posting reads the rows again, and it emits posted only
 * when the batch status is Posted.
 */
#include "exposure/ReportPanel.h"

#include "app/ScreenButton.h"

#include "app/MsgBox.h"
#include "domain/BetOrder.h"
#include "exposure/WebReportOpener.h"
#include "store/DataAccess.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Network dealers are reached over the wire: a different mark in the dealer box.
QIcon dealerIcon(bool network)
{
    // A 14x14 transparent pixmap with a 10-pixel disc inset by 2 pixels on each side: green for
    // network dealers, red for the others.
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(network ? QColor(0, 150, 0) : QColor(200, 0, 0));
    p.drawEllipse(2, 2, 10, 10);
    return QIcon(pm);
}

} // namespace

ReportPanel::ReportPanel(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("mmo"));
    m_memo->setReadOnly(true);
    row->addWidget(m_memo, 1);

    auto *copies = new QGridLayout;
    copies->setSpacing(2);
    // Each copy button is described by its object name, its caption and a function that builds its
    // outcome from the panel when clicked, so it reads m_texts as they are at click time.
    struct Copy {
        const char *name;
        const char *caption;
        std::function<CopyOutcome(const ReportPanel &)> outcome;
    };
    const Copy buttons[] = {
        {"BtnCopySmsj", "复制散码数据",
         [](const ReportPanel &p) { return copyReportText(p.m_texts.single, reportCopySeparator()); }},
        {"BtnCopyBtsj", "复制包特数据",
         [](const ReportPanel &p) { return copyReportText(p.m_texts.bundle, reportCopySeparator()); }},
        {"BtnCopyPtsj", "复制平特数据",
         [](const ReportPanel &p) { return copyReportText(p.m_texts.anyPosition, reportCopySeparator()); }},
        {"BtnCopyPmsj", "复制平码数据",
         [](const ReportPanel &p) { return copyReportText(p.m_texts.regular, reportCopySeparator()); }},
        {"BtnCopyAllSj", "复制所有数据",
         [](const ReportPanel &p) { return copyAllReportTexts(p.m_texts, reportCopySeparator()); }},
        {"BtnCopyCmsj", "复制吃码数据",
         [](const ReportPanel &p) { return copyKeepText(p.m_allocation(), reportCopySeparator()); }},
    };
    // The six buttons fill rows 0 to 2, two per row: i / 2 gives the row and i % 2 the column, so
    // the fifth button (i = 4) lands in row 2, column 0.
    int i = 0;
    for (const Copy &c : buttons) {
        QPushButton *b = screenButton(QString::fromLatin1(c.name), QString::fromUtf8(c.caption));
        // The outcome function is copied into the lambda because the buttons array is local and is
        // gone once the constructor returns.
        connect(b, &QPushButton::clicked, this, [this, outcome = c.outcome] { copy(outcome(*this)); });
        copies->addWidget(b, i / 2, i % 2);
        ++i;
    }
    QPushButton *web = screenButton(QStringLiteral("BtnWysb"), QStringLiteral("上报至网站"));
    // The button is usable only when a web-report opener exists, and it hands over only the
    // single-number items.
    web->setEnabled(hasWebReportOpener());
    connect(web, &QPushButton::clicked, this, [this] { openWebReport(window(), m_texts.single.items()); });
    // The web button spans both columns of row 3, and the stretch on row 4 keeps the buttons
    // packed at the top.
    copies->addWidget(web, 3, 0, 1, 2);
    copies->setRowStretch(4, 1);
    row->addLayout(copies);

    auto *group = new QGroupBox(QStringLiteral("上报至内置上庄"));
    auto *gv = new QVBoxLayout(group);
    gv->setSpacing(2);
    m_dealers = new QComboBox;
    m_dealers->setObjectName(QStringLiteral("RzComboBox1"));
    gv->addWidget(m_dealers);
    auto *kinds = new QGroupBox;
    kinds->setObjectName(QStringLiteral("RzCheckGroup1"));
    auto *kg = new QGridLayout(kinds);
    kg->setContentsMargins(4, 2, 4, 2);
    kg->setSpacing(2);
    const QStringList kindNames = {QStringLiteral("散码数据"), QStringLiteral("包特数据"), QStringLiteral("平码数据"),
                                   QStringLiteral("平特数据")};
    for (int k = 0; k < kindNames.size(); ++k) {
        auto *box = new QCheckBox(kindNames[k]);
        // Only the first kind, 散码数据, starts ticked.
        box->setChecked(k == 0);
        // The boxes are stored in creation order, and checkedKinds reads them by this index.
        m_kinds << box;
        kg->addWidget(box, k / 2, k % 2);
    }
    gv->addWidget(kinds);
    auto *actions = new QHBoxLayout;
    QPushButton *all = screenButton(QStringLiteral("RzBitBtn1"), QStringLiteral("全选"), actions);
    QPushButton *none = screenButton(QStringLiteral("RzBitBtn2"), QStringLiteral("全清"), actions);
    QPushButton *enter = screenButton(QStringLiteral("BtnEnterSb"), QStringLiteral("确定"), actions);
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : m_kinds)
            b->setChecked(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : m_kinds)
            b->setChecked(false);
    });
    connect(enter, &QPushButton::clicked, this, &ReportPanel::post);
    gv->addLayout(actions);
    row->addWidget(group);
}

void ReportPanel::setAllocation(std::function<const Allocation &()> allocation,
                                std::function<QList<AllocRow>()> orderedRows)
{
    m_allocation = std::move(allocation);
    m_orderedRows = std::move(orderedRows);
}

void ReportPanel::loadMemoData()
{
    m_texts = lhc::loadMemoData(m_orderedRows());
    // CRLF is turned into LF only in a copy for display, so m_texts, which the copy buttons use,
    // keeps its own line endings.
    m_memo->setPlainText(QString(m_texts.memo()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ReportPanel::clearMemo()
{
    m_memo->clear();
}

void ReportPanel::fillDealers()
{
    // The choice is remembered by name because clearing the box drops it; if that dealer is no
    // longer listed, findText gives -1 and the first entry is chosen.
    const QString chosen = m_dealers->currentText();
    QStringList names;
    GetKhList(kLevelDealer, names);
    m_dealers->clear();
    for (const QString &name : names)
        m_dealers->addItem(dealerIcon(GetKhzlByName(name).Network), name);
    const int index = m_dealers->findText(chosen);
    m_dealers->setCurrentIndex(index >= 0 ? index : 0);
}

void ReportPanel::copy(const CopyOutcome &outcome)
{
    // The clipboard is set only on success; a failed outcome copies nothing and shows its message
    // as a warning.
    if (outcome.copied) {
        QApplication::clipboard()->setText(outcome.clipboard);
        showInfo(outcome.message);
    } else {
        showWarning(outcome.message, QStringLiteral("注意"));
    }
}

ReportKinds ReportPanel::checkedKinds() const
{
    // The four flags are passed in box order: 散码, 包特, 平码, 平特.
    return {m_kinds[0]->isChecked(), m_kinds[1]->isChecked(), m_kinds[2]->isChecked(), m_kinds[3]->isChecked()};
}

void ReportPanel::post()
{
    // An empty memo means there is nothing to post, and the click is ignored without a message.
    if (m_memo->toPlainText().trimmed().isEmpty())
        return;
    const QString dealer = m_dealers->currentText();
    // An empty dealer box, or a "no" to the question, ends the post silently.
    if (dealer.isEmpty() || !askYesNo(reportConfirmQuestion(dealer), QStringLiteral("提问")))
        return;
    // The wait cursor covers only the blocking post and is restored before any message box
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportBatchOutcome out = postReportBatch(m_orderedRows(), dealer, checkedKinds(), postingOrderChannel());
    QApplication::restoreOverrideCursor();
    // Refusals are shown whatever the status is, including when the rest of the batch was posted.
    if (!out.refusals.isEmpty())
        showWarning(out.refusals.join(QLatin1Char('\n')));
    // Nothing returns without a message, NoData and Failed show the outcome's own message and
    // caption, and only Posted reaches the signal.
    switch (out.status) {
    case ReportBatchOutcome::Nothing:
        return;
    case ReportBatchOutcome::NoData:
    case ReportBatchOutcome::Failed:
        MsgBox(out.message, out.caption, QMessageBox::Warning);
        return;
    case ReportBatchOutcome::Posted:
        break;
    }
    Q_EMIT posted();
}

} // namespace lhc
