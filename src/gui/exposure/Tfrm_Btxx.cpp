/*
 * Dialog that shows bundle-special options in a read-only table whose last column is a tick box,
 * with m_options as the working list. A tick writes straight into m_options through itemChanged.
 * The two bulk buttons change m_options and then redraw the whole table from it. "确定" saves
 * m_options and closes only when the save succeeds; cancel closes and discards the edits.
 * m_filling stops the redraw from feeding its own cell changes back into m_options.
 */
#include "exposure/Tfrm_Btxx.h"

#include "app/ScreenButton.h"

#include "app/Amount.h"
#include "app/MsgBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {
// The sixth table column, which holds the tick box.
constexpr int kSpreadColumn = 5;
}

Tfrm_Btxx::Tfrm_Btxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Btxx"));
    setWindowTitle(QStringLiteral("包特选项"));
    auto *v = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 6);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("方法"),
                                       QStringLiteral("项目"), QStringLiteral("金额"), QStringLiteral("是否摊入")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setColumnHidden(0, true);
    // Entry 0 is unused because column 0 (ID) is hidden.
    const int widths[] = {0, 50, 70, 250, 50, 60};
    for (int c = 1; c < 6; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // showOptions sets the items and their check states under m_filling, so its own
        // itemChanged signals are ignored here; the row check keeps the index within m_options.
        if (!m_filling && item->column() == kSpreadColumn && item->row() < m_options.size())
            m_options[item->row()].spread = item->checkState() == Qt::Checked;
    });
    v->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        return screenButton(QString::fromLatin1(name), QString::fromUtf8(text), buttons);
    };
    connect(button("BtnCh", "全部撤回"), &QPushButton::clicked, this, [this] { setAll(false); });
    connect(button("BtnTr", "全部摊入"), &QPushButton::clicked, this, [this] { setAll(true); });
    buttons->addStretch();
    connect(button("RzBitBtn3", "确定"), &QPushButton::clicked, this, &Tfrm_Btxx::save);
    connect(button("RzBitBtn4", "取消(Esc)"), &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);
    resize(540, 380);

    m_options = loadBundleOptions();
    showOptions();
}

void Tfrm_Btxx::showOptions()
{
    m_filling = true;
    // Rows are kept or dropped to match the list, and every cell then gets a new item; the table
    // deletes the item it replaces.
    m_grid->setRowCount(int(m_options.size()));
    for (int r = 0; r < m_options.size(); ++r) {
        const BundleOption &o = m_options[r];
        const QString cells[] = {o.id, o.name, o.method, o.item, formatAmount(o.amount)};
        for (int c = 0; c < 5; ++c) {
            auto *it = new QTableWidgetItem(cells[c]);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 4)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, it);
        }
        // The one column that can be changed: a tick box.
        auto *spread = new QTableWidgetItem;
        spread->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        spread->setCheckState(o.spread ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, kSpreadColumn, spread);
    }
    m_filling = false;
}

void Tfrm_Btxx::setAll(bool spread)
{
    // The table is redrawn because setAllSpread changes the list, not the cells.
    setAllSpread(m_options, spread);
    showOptions();
}

void Tfrm_Btxx::save()
{
    QString error;
    // On failure the dialog stays open with the edits kept, so the operator can retry or cancel.
    if (!saveBundleOptions(m_options, &error)) {
        showWarning(error);
        return;
    }
    accept();
}

} // namespace lhc
