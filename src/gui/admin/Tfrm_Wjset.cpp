/*
 * Manages the client and dealer names and, for the selected name, its odds, rebates and
 * availability per play type, plus its network and credit fields. The level buttons call
 * switchMode, which sets the button captions, shows the availability column only for clients and
 * reloads the name list. Selecting a name runs nameSelected, which loads that name's rows into the
 * grid and into m_rows and fills the hidden account boxes. save reads the grid through gridRows,
 * then writes the odds and the account settings in turn. The scheme buttons run through
 * saveAndApply, which saves before applying the scheme operation.
 */
#include "admin/Tfrm_Wjset.h"

#include "admin/Accounts.h"
#include "app/Amount.h"
#include "app/Controls.h"
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "domain/BetOrder.h"
#include "store/DataAccess.h"
#include "widgets/NameList.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace lhc {

namespace {

// Column positions match the header labels set in the constructor; ColName is hidden and holds the
// selected name on every row.
enum Column { ColName, ColPlay, ColOdds, ColRebate, ColAvailable };

// A number typed into the grid; NaN for anything else, which the range check refuses.
double typedNumber(const QString &text)
{
    // For example " 1.8 " gives 1.8, while "" or "abc" gives NaN.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

// Odds and rebates are typed as decimal numbers.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // Accepts 0 to 1e9 with at most four decimals; standard notation refuses exponent forms
        // such as "1e3". The editor is parented to the view's widget, which owns it.
        auto *validator = new QDoubleValidator(0, 1e9, 4, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
        return edit;
    }
};

// Shown read-only in the "说明" box on the right of the dialog.
const QString kOddsNote = QStringLiteral(
    "赔率倍数：下注时全额收取下注金额，中奖时支付“下注金额 × 赔率倍数”，所以赔率倍数包含退回的本金。"
    "例如“100赔80”应填 1.8，而不是 0.8。\n\n"
    "本命肖（如“一肖猴”）和尾0（如“二尾尾0”）的赔率填 0 时，按普通生肖或普通尾数的赔率计算。");

} // namespace

Tfrm_Wjset::Tfrm_Wjset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Wjset"));
    setWindowTitle(kAccountDialogCaption);
    resize(860, 560);

    // Left: mode, names, their order and the name buttons.
    const LevelButtons levels = makeLevelButtons(this);
    m_client = levels.client;
    m_dealer = levels.dealer;
    connect(m_client, &QToolButton::clicked, this, &Tfrm_Wjset::switchMode);
    connect(m_dealer, &QToolButton::clicked, this, &Tfrm_Wjset::switchMode);

    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("RzListBox1"));
    // A row of -1 means no current item, and nothing is loaded then; reloadList blocks this signal
    // and calls nameSelected itself.
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            nameSelected();
    });
    auto *up = namedButton(QStringLiteral("RzBitBtn2"), QStringLiteral("↑"), this);
    up->setToolTip(QStringLiteral("上移"));
    auto *down = namedButton(QStringLiteral("RzBitBtn3"), QStringLiteral("↓"), this);
    down->setToolTip(QStringLiteral("下移"));
    for (QPushButton *b : {up, down})
        b->setFixedWidth(28);
    // The list moves by one position per click: -1 moves up and 1 moves down.
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_names, 1);
    listRow->addLayout(arrows);

    m_add = namedButton(QStringLiteral("btAdd"), QString(), this);
    auto *rename = namedButton(QStringLiteral("BtEdit"), QStringLiteral("修改名称"), this);
    m_delete = namedButton(QStringLiteral("btDel"), QString(), this);
    connect(m_add, &QPushButton::clicked, this, &Tfrm_Wjset::addName);
    connect(rename, &QPushButton::clicked, this, &Tfrm_Wjset::renameName);
    connect(m_delete, &QPushButton::clicked, this, &Tfrm_Wjset::deleteName);
    auto *left = new QVBoxLayout;
    left->addLayout(levels.row);
    left->addLayout(listRow, 1);
    left->addWidget(m_add);
    left->addWidget(rename);
    left->addWidget(m_delete);

    // Middle: the scheme buttons and the odds grid.
    auto *setDefault = namedButton(QStringLiteral("btDefault"), QStringLiteral("将此方案设为默认"), this);
    m_copy = namedButton(QStringLiteral("btCopy"), QString(), this);
    connect(setDefault, &QPushButton::clicked, this, &Tfrm_Wjset::setAsDefault);
    connect(m_copy, &QPushButton::clicked, this, &Tfrm_Wjset::copyToAll);
    auto *schemeRow = new QHBoxLayout;
    schemeRow->addWidget(setDefault);
    schemeRow->addWidget(m_copy);
    schemeRow->addStretch();
    // Five columns, one for each Column value.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("玩法"), QStringLiteral("赔率倍数"),
                                       QStringLiteral("回水百分比"), QStringLiteral("可用")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnHidden(ColName, true);
    m_grid->setColumnWidth(ColPlay, 120);
    m_grid->setColumnWidth(ColOdds, 100);
    m_grid->setColumnWidth(ColRebate, 100);
    m_grid->setColumnWidth(ColAvailable, 50);
    m_grid->setItemDelegateForColumn(ColOdds, new NumberDelegate(m_grid));
    m_grid->setItemDelegateForColumn(ColRebate, new NumberDelegate(m_grid));
    // With every edit trigger, typing into a cell starts editing it without a double-click.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setMinimumWidth(400);
    auto *middle = new QVBoxLayout;
    middle->addLayout(schemeRow);
    middle->addWidget(m_grid, 1);

    // Right: the note, the hidden login and credit fields, save and exit.
    auto *noteBox = new QGroupBox(QStringLiteral("说明"), this);
    auto *note = new QPlainTextEdit(kOddsNote, noteBox);
    note->setReadOnly(true);
    (new QVBoxLayout(noteBox))->addWidget(note);

    m_clientBox = new QGroupBox(QStringLiteral("玩家验证信息设置"), this);
    m_clientBox->setObjectName(QStringLiteral("GpWj"));
    m_clientNet = namedCheckBox(QStringLiteral("chkWjNet"), QStringLiteral("接收该玩家的网络数据"), m_clientBox);
    m_clientUser = namedLineEdit(QStringLiteral("leWjUserName"), m_clientBox);
    m_clientPassword = namedLineEdit(QStringLiteral("leWjpassword"), m_clientBox, true);
    m_clientLimit = namedCheckBox(QStringLiteral("chkWjXz"), QStringLiteral("限制其下注金额"), m_clientBox);
    m_clientCredit = namedLineEdit(QStringLiteral("leWjKyed"), m_clientBox);
    // An amount: the server lowers the credit by decimal stakes.
    m_clientCredit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}(\\.\\d{0,2})?")), m_clientCredit));
    auto *cf = new QFormLayout(m_clientBox);
    cf->addRow(m_clientNet);
    cf->addRow(QStringLiteral("用户名："), m_clientUser);
    cf->addRow(QStringLiteral("密码："), m_clientPassword);
    cf->addRow(m_clientLimit);
    cf->addRow(QStringLiteral("可用额度："), m_clientCredit);
    m_dealerBox = new QGroupBox(QStringLiteral("上庄验证信息设置"), this);
    m_dealerBox->setObjectName(QStringLiteral("GpSz"));
    m_dealerNet = namedCheckBox(QStringLiteral("chkSzNet"), QStringLiteral("开启在线上报"), m_dealerBox);
    m_dealerIp = namedLineEdit(QStringLiteral("leSzIP"), m_dealerBox);
    m_dealerUser = namedLineEdit(QStringLiteral("leSzUserName"), m_dealerBox);
    m_dealerPassword = namedLineEdit(QStringLiteral("leSzPassword"), m_dealerBox, true);
    auto *df = new QFormLayout(m_dealerBox);
    df->addRow(m_dealerNet);
    df->addRow(QStringLiteral("IP地址："), m_dealerIp);
    df->addRow(QStringLiteral("用户名："), m_dealerUser);
    df->addRow(QStringLiteral("密码："), m_dealerPassword);
    // No operation shows these boxes; their fields still go through load and save unchanged.
    m_clientBox->hide();
    m_dealerBox->hide();
    // Only the clicked signal is connected, so nameSelected calls applyEnabling itself after it
    // sets the boxes from code.
    for (QCheckBox *c : {m_clientNet, m_clientLimit, m_dealerNet})
        connect(c, &QCheckBox::clicked, this, &Tfrm_Wjset::applyEnabling);

    auto *saveButton = namedButton(QStringLiteral("btSave"), QStringLiteral("保存"), this);
    auto *exitButton = namedButton(QStringLiteral("btExit"), QStringLiteral("退出"), this);
    // The lambda drops save's result; only saveAndApply uses it.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *right = new QVBoxLayout;
    right->addWidget(noteBox, 1);
    right->addWidget(m_clientBox);
    right->addWidget(m_dealerBox);
    right->addWidget(saveButton);
    right->addWidget(exitButton);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(middle, 5);
    layout->addLayout(right, 2);

    // Runs last, because it needs the buttons, the list and the grid, and it fills the captions
    // and the list before the dialog is shown.
    switchMode();
}

QString Tfrm_Wjset::level() const
{
    // Anything other than the client button being checked counts as dealer mode.
    return m_client->isChecked() ? kLevelClient : kLevelDealer;
}

QString Tfrm_Wjset::selectedName() const
{
    const QListWidgetItem *item = m_names->currentItem();
    return item ? item->text() : QString();
}

void Tfrm_Wjset::showLevelAndName(const QString &level, const QString &name)
{
    (level == kLevelDealer ? m_dealer : m_client)->setChecked(true);
    switchMode();
    const QList<QListWidgetItem *> found = m_names->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_names->setCurrentItem(found.first());
}

void Tfrm_Wjset::reloadList(int select)
{
    {
        // Signals stay blocked while the list is refilled and a row is set, so nameSelected runs
        // once, after the block ends. qBound clamps to the last row: select 5 with five names
        // gives 4. With an empty list the bound gives 0, no item becomes current and nameSelected
        // only clears the grid.
        const QSignalBlocker block(m_names);
        fillNameList(m_names, level());
        m_names->setCurrentRow(qBound(0, select, int(m_names->count()) - 1));
    }
    nameSelected();
}

void Tfrm_Wjset::switchMode()
{
    const LevelCaptions captions = levelCaptions(level());
    m_add->setText(captions.addButton);
    m_delete->setText(captions.deleteButton);
    m_copy->setText(captions.copyButton);
    // Dealer mode hides the availability column, but its items are still made and read back on
    // save.
    m_grid->setColumnHidden(ColAvailable, level() != kLevelClient);
    reloadList(0);
}

void Tfrm_Wjset::nameSelected()
{
    const QString name = selectedName();
    // Grid and m_rows are cleared first, so when nothing is selected no earlier name's rows
    // remain.
    m_grid->setRowCount(0);
    m_rows.clear();
    if (name.isEmpty())
        return;
    // completeOdds runs for this name before oddsRows reads its rows.
    completeOdds(name);
    m_rows = oddsRows(name);
    m_grid->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const OddsRow &o = m_rows.at(r);
        m_grid->setItem(r, ColName, new QTableWidgetItem(name));
        auto *play = new QTableWidgetItem(o.playType);
        // Only enabled and selectable, so the play type cannot be edited.
        play->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, ColPlay, play);
        m_grid->setItem(r, ColOdds, new QTableWidgetItem(formatAmount(o.odds)));
        m_grid->setItem(r, ColRebate, new QTableWidgetItem(formatAmount(o.rebate)));
        auto *available = new QTableWidgetItem;
        // Checkable but not editable: only its check state changes.
        available->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        available->setCheckState(o.available ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, ColAvailable, available);
    }

    const AccountSettings s = accountSettings(name);
    // The boxes are chosen by the account's stored grade, not by the current mode. save reads the
    // boxes of level() instead, and the other level's boxes keep whatever they last held.
    if (GetKhzlByName(name).Grade == kLevelDealer) {
        m_dealerNet->setChecked(s.network);
        m_dealerIp->setText(s.ip);
        m_dealerUser->setText(s.userName);
        m_dealerPassword->setText(s.password);
    } else {
        m_clientNet->setChecked(s.network);
        m_clientUser->setText(s.userName);
        m_clientPassword->setText(s.password);
        m_clientLimit->setChecked(s.creditLimit);
        m_clientCredit->setText(s.credit);
    }
    // Needed here because setChecked from code does not send clicked, so the enabled states would
    // otherwise follow the previous name.
    applyEnabling();
}

void Tfrm_Wjset::applyEnabling()
{
    // User name and password follow the network box; credit follows the limit box; the dealer's
    // three fields follow the dealer's network box.
    m_clientUser->setEnabled(m_clientNet->isChecked());
    m_clientPassword->setEnabled(m_clientNet->isChecked());
    m_clientCredit->setEnabled(m_clientLimit->isChecked());
    m_dealerIp->setEnabled(m_dealerNet->isChecked());
    m_dealerUser->setEnabled(m_dealerNet->isChecked());
    m_dealerPassword->setEnabled(m_dealerNet->isChecked());
}

void Tfrm_Wjset::addName()
{
    const LevelCaptions captions = levelCaptions(level());
    const std::optional<QString> name = InputBox(captions.addButton, captions.addPrompt);
    // A cancelled or empty input adds nothing.
    if (!name || name->isEmpty())
        return;
    QString message;
    if (!addAccount(*name, level(), &message)) {
        MsgBox(message, kAddFailedCaption, QMessageBox::Warning);
        return;
    }
    reloadList(m_names->count()); // the last entry: the new one unless network entries follow it
    // The order now shown in the list, with the new name in it, is handed to renumberAccounts as
    // the stored order.
    QStringList names;
    for (int i = 0; i < m_names->count(); ++i)
        names << m_names->item(i)->text();
    renumberAccounts(names);
}

void Tfrm_Wjset::renameName()
{
    const QString oldName = selectedName();
    // An account ID of zero or less refuses the rename before any input is asked for.
    if (GetKhzlByName(oldName).ID <= 0) {
        showWarning(QStringLiteral("索引错误，无法更改姓名。"));
        return;
    }
    const std::optional<QString> newName = InputBox(renameCaption(oldName), kRenamePrompt);
    if (!newName || newName->isEmpty())
        return;
    QString message;
    if (!renameAccount(oldName, *newName, &message)) {
        MsgBox(message, kRenameFailedCaption, QMessageBox::Warning);
        return;
    }
    // Reloads at the same row, so the renamed entry stays selected if it keeps its position.
    reloadList(m_names->currentRow());
}

void Tfrm_Wjset::deleteName()
{
    const QString name = selectedName();
    // Counts only the names of the current mode's list; the last remaining one cannot be deleted.
    if (m_names->count() <= 1) {
        showWarning(QStringLiteral("请最少保留一个客户。"));
        return;
    }
    if (MsgBox(deleteQuestion(name), kWarningCaption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    QString message;
    if (!deleteAccount(name, &message)) {
        showWarning(message);
        return;
    }
    // Asking for the count clamps to the new last row, for example 3 after deleting from four
    // names.
    reloadList(m_names->count());
}

void Tfrm_Wjset::move(int delta)
{
    QStringList names;
    for (int i = 0; i < m_names->count(); ++i)
        names << m_names->item(i)->text();
    const int from = m_names->currentRow();
    // moveAccount stores the new order and returns the new position. When it returns the same row,
    // the list is left untouched.
    const int to = moveAccount(names, from, delta);
    if (to != from) {
        // The item is moved under a signal block, so the grid is not reloaded; it already shows
        // this name's rows.
        const QSignalBlocker block(m_names);
        QListWidgetItem *item = m_names->takeItem(from);
        m_names->insertItem(to, item);
        m_names->setCurrentRow(to);
    }
    m_names->setFocus();
}

// Walks no more rows than both the grid and m_rows hold, starting each row from its loaded copy so
// IDs and play types carry over. On the first row CheckOdds refuses, it fills error, puts the
// current cell on the field CheckOdds names and returns an empty list. When every row passes,
// error is left empty.
QList<OddsRow> Tfrm_Wjset::gridRows(QString *error) const
{
    QList<OddsRow> rows;
    for (int r = 0; r < m_grid->rowCount() && r < m_rows.size(); ++r) {
        OddsRow row = m_rows.at(r);
        row.odds = typedNumber(m_grid->item(r, ColOdds)->text());
        row.rebate = typedNumber(m_grid->item(r, ColRebate)->text());
        // Odds is the field marked when CheckOdds does not set one.
        OddsField field = OddsField::Odds;
        *error = CheckOdds(row.playType, row.odds, row.rebate, &field);
        if (!error->isEmpty()) {
            m_grid->setCurrentCell(r, field == OddsField::Odds ? ColOdds : ColRebate);
            return {};
        }
        row.available = m_grid->item(r, ColAvailable)->checkState() == Qt::Checked;
        rows << row;
    }
    return rows;
}

bool Tfrm_Wjset::save()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return false;
    // The grid's focus widget being its own descendant means a cell editor is open.
    if (QWidget *editor = m_grid->focusWidget(); editor && m_grid->isAncestorOf(editor))
        m_grid->setFocus(); // ends the edit in progress and keeps its text
    QString message;
    const QList<OddsRow> rows = gridRows(&message);
    // The message is tested rather than the list, because an empty list is also the valid result
    // of a grid with no rows.
    if (!message.isEmpty()) {
        // A value out of range stays for the operator to mend.
        showWarning(message);
        m_grid->setFocus();
        return false;
    }
    if (!saveOdds(name, rows, &message)) {
        MsgBox(message, kSubmitFailedCaption, QMessageBox::Warning);
        // Reloads the stored rows over the grid, so typed values that were not saved are lost.
        nameSelected(); // pending changes are dropped
        return false;
    }
    // Only the current mode's fields are filled; the rest keep AccountSettings' defaults.
    AccountSettings s;
    if (level() == kLevelDealer) {
        s.network = m_dealerNet->isChecked();
        s.ip = m_dealerIp->text();
        s.userName = m_dealerUser->text();
        s.password = m_dealerPassword->text();
    } else {
        s.network = m_clientNet->isChecked();
        s.userName = m_clientUser->text();
        s.password = m_clientPassword->text();
        s.creditLimit = m_clientLimit->isChecked();
        s.credit = m_clientCredit->text();
    }
    if (!saveAccountSettings(name, s, &message)) {
        // A taken user name puts the focus back in the client user box; other failures only show
        // the message.
        if (message == kUserNameTaken) {
            showWarning(message);
            m_clientUser->setFocus();
        } else {
            MsgBox(message, kSubmitFailedCaption, QMessageBox::Warning);
        }
        return false;
    }
    // Shown after both the odds and the account settings are written.
    showInfo(kSaveDone);
    return true;
}

void Tfrm_Wjset::setAsDefault()
{
    // The scheme operation is passed as a plain function taking the name and an error
    // out-parameter.
    saveAndApply(setAsDefaultQuestion(level()), setAsDefaultScheme);
}

void Tfrm_Wjset::copyToAll()
{
    saveAndApply(copyToAllQuestion(level()), copyOddsToLevel);
}

void Tfrm_Wjset::saveAndApply(const QString &question, bool (*apply)(const QString &, QString *))
{
    // The order is confirm, then save, then apply. Anything other than Yes, or a failed save,
    // stops before apply runs. A successful save shows its own notice before kSettingDone is
    // shown.
    if (MsgBox(question, kWarningCaption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    if (!save())
        return;
    QString message;
    if (!apply(selectedName(), &message)) {
        MsgBox(message, kSubmitFailedCaption, QMessageBox::Warning);
        return;
    }
    showInfo(kSettingDone);
}

} // namespace lhc
