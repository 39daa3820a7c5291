#include "admin/Tfrm_SysSet.h"

#include "admin/AlertLines.h"
#include "admin/SpreadSettings.h"
#include "admin/SystemSettings.h"
#include "admin/Tfrm_KjCodeSet.h"
#include "app/Controls.h"
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "widgets/FigureColours.h"
#include "numbers/Groups.h"
#include "store/DefaultData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace lhc {

namespace {

enum SpreadColumn { ColTie, ColType, ColTieNumber, ColTieRate, ColRate, ColEven };

class WholeNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(0, 1000000, edit));
        return edit;
    }
};

QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent)
{
    QPushButton *b = namedButton(objectName, caption, parent);
    b->setAutoDefault(false); // Enter belongs to the boxes of each page
    return b;
}

// A titled group of options, one checked; the ids are the positions.
QButtonGroup *radioGroup(const QString &objectName, const QString &title, const QStringList &items, QWidget *parent,
                         QGroupBox **boxOut = nullptr)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(objectName);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items.at(i), box);
        r->setObjectName(objectName + QStringLiteral("_%1").arg(i));
        group->addButton(r, i);
        row->addWidget(r);
    }
    row->addStretch();
    if (boxOut)
        *boxOut = box;
    return group;
}

QGroupBox *boxOf(QButtonGroup *group)
{
    return static_cast<QGroupBox *>(group->parent());
}

} // namespace

Tfrm_SysSet::Tfrm_SysSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_SysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("常规选项"));
    m_pages->addTab(buildSpreadPage(), QStringLiteral("包特打和/摊入率"));
    m_pages->addTab(buildAlertPage(), QStringLiteral("警戒线"));
    m_pages->addTab(buildOperatorPage(), QStringLiteral("操作员/密码"));
    m_pages->addTab(buildNamePage(), QStringLiteral("自定义软件名称"));

    auto *ok = button(QStringLiteral("RzButton2"), QStringLiteral("确定"), this);
    auto *cancel = button(QStringLiteral("RzButton3"), QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &Tfrm_SysSet::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    loadSettings();
    loadSpreadRows();
    loadAlertLines();
}

QWidget *Tfrm_SysSet::buildGeneralPage()
{
    auto *page = new QWidget;
    auto *signs = new QGroupBox(QStringLiteral("生肖快捷键"), page);
    auto *signGrid = new QGridLayout(signs);
    const QStringList signNames = groupsOfCategory(QStringLiteral("生肖"));
    for (int i = 0; i < 12; ++i) {
        auto *combo = new QComboBox(signs);
        combo->setObjectName(QStringLiteral("CbbF%1").arg(i + 1));
        combo->addItems(signNames);
        auto *label = new QLabel(QStringLiteral("F%1").arg(i + 1), signs);
        label->setBuddy(combo);
        signGrid->addWidget(label, i / 4, (i % 4) * 2);
        signGrid->addWidget(combo, i / 4, (i % 4) * 2 + 1);
        m_signKeys << combo;
    }

    auto *risk = new QGroupBox(QStringLiteral("风险评估计算参数"), page);
    auto *riskForm = new QGridLayout(risk);
    m_riskOdds = namedLineEdit(QStringLiteral("LeFxpgPL"), risk);
    m_riskRebate = namedLineEdit(QStringLiteral("LeFxpgHs"), risk);
    for (QLineEdit *e : {m_riskOdds, m_riskRebate}) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), e));
        e->setFixedWidth(60);
    }
    riskForm->addWidget(new QLabel(QStringLiteral("风险评估赔率："), risk), 0, 0);
    riskForm->addWidget(m_riskOdds, 0, 1);
    riskForm->addWidget(new QLabel(QStringLiteral("(倍数，如1赔41就填41)"), risk), 0, 2);
    riskForm->addWidget(new QLabel(QStringLiteral("风险评估回水："), risk), 1, 0);
    riskForm->addWidget(m_riskRebate, 1, 1);
    riskForm->addWidget(new QLabel(QStringLiteral("(回水点数，百分比)"), risk), 1, 2);
    riskForm->setColumnStretch(3, 1);

    auto *habits = new QGroupBox(QStringLiteral("操作/视觉习惯"), page);
    auto *h = new QVBoxLayout(habits);
    m_enterDefault = radioGroup(QStringLiteral("RgEnterDef"), QStringLiteral("回车默认："),
                                {QStringLiteral("每注"), QStringLiteral("平摊"), QStringLiteral("包特")}, habits);
    m_bundleUnavailable = radioGroup(QStringLiteral("RgBtbky"), QStringLiteral("当包特不可用时："),
                                     {QStringLiteral("每注"), QStringLiteral("平摊")}, habits, &m_bundleUnavailableBox);
    m_logPosition = radioGroup(QStringLiteral("RgRzCk"), QStringLiteral("操作日志显示在窗口的："),
                               {QStringLiteral("最前"), QStringLiteral("最后")}, habits);
    m_decimals = radioGroup(QStringLiteral("RgDecLen"), QStringLiteral("是否保留小数位："),
                            {QStringLiteral("保留一位小数"), QStringLiteral("整数")}, habits);
    connect(m_enterDefault, &QButtonGroup::idClicked, this,
            [this](int id) { m_bundleUnavailableBox->setEnabled(id == 2); });
    auto *radios = new QGridLayout;
    radios->addWidget(boxOf(m_enterDefault), 0, 0);
    radios->addWidget(m_bundleUnavailableBox, 0, 1);
    radios->addWidget(boxOf(m_logPosition), 1, 0);
    radios->addWidget(boxOf(m_decimals), 1, 1);
    h->addLayout(radios);

    // Loaded and written back unchanged; nothing shows it.
    auto *stopBox = new QGroupBox(QStringLiteral("自动断开网接接收服务时间"), habits);
    m_stopTime = new QTimeEdit(stopBox);
    m_stopTime->setObjectName(QStringLiteral("RzDateTimePicker1"));
    m_stopTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    (new QHBoxLayout(stopBox))->addWidget(m_stopTime);
    stopBox->hide();

    struct FlagDef {
        Key key;
        const char *name;
        const char *caption;
    };
    const FlagDef flags[] = {
        {Key::PLAYAUDIO, "ChkAudio", "录入数据时播放数字声音"},
        {Key::DISPLAYTIME, "ChkLogTime", "日志窗口显示操作时间"},
        {Key::DISPLAYZE, "ChkLogZe", "日志窗口显示单笔总额"},
        {Key::DHHS, "ChkDhHs", "包特打和时不计算回水"},
        {Key::JJXSET, "chkJjx", "超出警戒线的金额用紫色标记"},
        {Key::KSCOLOR, "chkKs", "亏损号码金额用红色标记"},
        {Key::KEYBOARD, "chkKeyBoard", "开启软键盘"},
        {Key::VIEWCODE, "ChkViewCode", "在号码属性面版上显示数字代码"},
        {Key::DATArefresh, "CHKSxsj", "自动刷新内网数据"},
        {Key::AUTOFS, "ChkFontSize", "字体大小跟随界面比例缩放(重启软件生效)"},
    };
    auto *checks = new QGridLayout;
    int i = 0;
    for (const FlagDef &f : flags) {
        auto *c = new QCheckBox(QString::fromUtf8(f.caption), habits);
        c->setObjectName(QString::fromLatin1(f.name));
        m_flags.insert(f.key, c);
        if (f.key == Key::AUTOFS)
            checks->addWidget(c, 5, 0, 1, 2);
        else
            checks->addWidget(c, i / 2, i % 2);
        ++i;
    }
    // The two markings exclude each other.
    connect(m_flags[Key::JJXSET], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_flags[Key::KSCOLOR]->setChecked(false);
    });
    connect(m_flags[Key::KSCOLOR], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_flags[Key::JJXSET]->setChecked(false);
    });
    auto *fontNote = new QLabel(QStringLiteral("    注意：某些分分辨率可能不支持此项设置，\n如果设置后出现字体错乱，请关闭此项设置。"),
                                habits);
    fontNote->setEnabled(false);
    checks->addWidget(fontNote, 6, 0, 1, 2);
    h->addLayout(checks);

    m_copySeparator = new QComboBox(habits);
    m_copySeparator->setObjectName(QStringLiteral("CbbJsf"));
    m_copySeparator->addItems({QStringLiteral("逗号（,）"), QStringLiteral("空格（ ）")});
    auto *sepRow = new QHBoxLayout;
    sepRow->addWidget(new QLabel(QStringLiteral("复制上报信息使用的结束符："), habits));
    sepRow->addWidget(m_copySeparator);
    sepRow->addStretch();
    auto *codes = new QLabel(QStringLiteral("<a href=\"#\">代码设置</a>"), habits);
    codes->setObjectName(QStringLiteral("StaticText2"));
    connect(codes, &QLabel::linkActivated, this, [this] {
        Tfrm_KjCodeSet dialog(this);
        dialog.exec();
    });
    sepRow->addWidget(codes);
    h->addLayout(sepRow);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(signs);
    layout->addWidget(risk);
    layout->addWidget(habits, 1);
    return page;
}

QWidget *Tfrm_SysSet::buildSpreadPage()
{
    auto *page = new QWidget;
    m_spread = new QTableWidget(0, spreadFields().size(), page);
    m_spread->setObjectName(QStringLiteral("DBGridEh1"));
    m_spread->setHorizontalHeaderLabels(spreadFields());
    m_spread->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_spread->verticalHeader()->hide();
    m_spread->verticalHeader()->setDefaultSectionSize(22);
    const int widths[] = {30, 80, 50, 100, 50, 70};
    for (int c = 0; c < m_spread->columnCount(); ++c)
        m_spread->setColumnWidth(c, widths[c]);
    m_spread->setItemDelegateForColumn(ColTieRate, new WholeNumberDelegate(m_spread));
    m_spread->setItemDelegateForColumn(ColRate, new WholeNumberDelegate(m_spread));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_spread, 1);
    layout->addWidget(new QLabel(QStringLiteral("摊入率：普通号码的摊入金额，为包特总额的千分比。"), page));
    layout->addWidget(new QLabel(QStringLiteral("打和码摊入率：打和码的摊入金额，为普通号码摊入额的百分比。"), page));
    for (const QString &text : {QStringLiteral("注意：如果“打和”没有打勾，则“打和码”设置无效。"),
                                QStringLiteral("如果“平均摊入”打勾，则“摊入率”和“打和码摊入率”设置无效。")}) {
        auto *red = new QLabel(text, page);
        red->setStyleSheet(QStringLiteral("color: red"));
        layout->addWidget(red);
    }
    return page;
}

QWidget *Tfrm_SysSet::buildAlertPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), page);
    for (int n = 1; n <= 49; ++n) {
        auto *label = new QLabel(numberText(n) + GroupOfNumber(numberText(n), QStringLiteral("生肖")), page);
        label->setObjectName(QStringLiteral("Lb") + numberText(n));
        label->setStyleSheet(QStringLiteral("color: %1").arg(screenColour(waveColour(n), page->palette()).name()));
        auto *box = namedLineEdit(QStringLiteral("Et") + numberText(n), page);
        box->setMaxLength(7);
        box->setValidator(digits);
        box->setFixedWidth(70);
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        // Four columns of twelve, 49 under 48 as on the main window.
        const int row = n == 49 ? 12 : (n - 1) % 12, col = n == 49 ? 3 : (n - 1) / 12;
        grid->addWidget(label, row, col * 2);
        grid->addWidget(box, row, col * 2 + 1);
        m_alertBoxes << box;
    }
    m_alertAll = namedLineEdit(QStringLiteral("EtTy"), page);
    m_alertAll->setValidator(digits);
    m_alertAll->setMaxLength(7);
    m_alertAll->setFixedWidth(70);
    auto *applyAll = button(QStringLiteral("RzButton1"), QStringLiteral("设定统一警戒线"), page);
    connect(applyAll, &QPushButton::clicked, this, [this] {
        if (m_alertAll->text().isEmpty())
            return;
        for (QLineEdit *box : std::as_const(m_alertBoxes))
            box->setText(m_alertAll->text());
    });
    auto *allRow = new QHBoxLayout;
    allRow->addWidget(new QLabel(QStringLiteral("统一值："), page));
    allRow->addWidget(m_alertAll);
    allRow->addWidget(applyAll);
    allRow->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(allRow);
    layout->addStretch();
    return page;
}

QWidget *Tfrm_SysSet::buildOperatorPage()
{
    auto *page = new QWidget;
    m_identity = namedLineEdit(QStringLiteral("LeZj"), page, true);
    auto *identityOk = button(QStringLiteral("RzButton5"), QStringLiteral("确定"), page);
    connect(identityOk, &QPushButton::clicked, this, &Tfrm_SysSet::checkIdentity);
    connect(m_identity, &QLineEdit::returnPressed, identityOk, &QPushButton::click);
    auto *identityRow = new QHBoxLayout;
    identityRow->addWidget(new QLabel(QStringLiteral("请先输入密码以验证身份："), page));
    identityRow->addWidget(m_identity);
    identityRow->addWidget(identityOk);

    m_passwordGroup = new QGroupBox(QStringLiteral("登录密码修改"), page);
    m_passwordGroup->setObjectName(QStringLiteral("RzGroupBox1"));
    m_operators = new QComboBox(m_passwordGroup);
    m_operators->setObjectName(QStringLiteral("RzComboBox1"));
    m_addOperator = button(QStringLiteral("SpeedButton2"), QStringLiteral("增加"), m_passwordGroup);
    m_addOperator->setToolTip(QStringLiteral("增加操作员"));
    m_deleteOperator = button(QStringLiteral("SpeedButton1"), QStringLiteral("删除"), m_passwordGroup);
    m_deleteOperator->setToolTip(QStringLiteral("删除操作员"));
    connect(m_addOperator, &QPushButton::clicked, this, &Tfrm_SysSet::addOperatorClicked);
    connect(m_deleteOperator, &QPushButton::clicked, this, &Tfrm_SysSet::deleteOperatorClicked);
    m_newPassword = namedLineEdit(QStringLiteral("LeNew1"), m_passwordGroup, true);
    m_newPassword2 = namedLineEdit(QStringLiteral("LeNew2"), m_passwordGroup, true);
    auto *change = button(QStringLiteral("RzButton4"), QStringLiteral("确定"), m_passwordGroup);
    connect(change, &QPushButton::clicked, this, &Tfrm_SysSet::changePassword);
    connect(m_newPassword, &QLineEdit::returnPressed, m_newPassword2, qOverload<>(&QWidget::setFocus));
    connect(m_newPassword2, &QLineEdit::returnPressed, change, &QPushButton::click);
    auto *operatorRow = new QHBoxLayout;
    operatorRow->addWidget(m_operators, 1);
    operatorRow->addWidget(m_addOperator);
    operatorRow->addWidget(m_deleteOperator);
    auto *form = new QFormLayout(m_passwordGroup);
    form->addRow(QStringLiteral("操作员："), operatorRow);
    form->addRow(QStringLiteral("新密码："), m_newPassword);
    form->addRow(QStringLiteral("请再输入一次新密码："), m_newPassword2);
    form->addRow(QString(), change);
    m_passwordGroup->setEnabled(false);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(identityRow);
    layout->addWidget(m_passwordGroup);
    layout->addStretch();
    return page;
}

QWidget *Tfrm_SysSet::buildNamePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    struct TextDef {
        Key key;
        const char *name;
        const char *caption;
    };
    const TextDef texts[] = {{Key::SOFTNAME, "LeSoftName", "自定义软件名称："},
                             {Key::LXQQ, "LeQQ", "联系QQ："},
                             {Key::WZ, "leWz", "网址："},
                             {Key::TITLE, "LeTitle", "标题附加信息设置："}};
    for (const TextDef &t : texts) {
        QLineEdit *e = namedLineEdit(QString::fromLatin1(t.name), page);
        m_texts.insert(t.key, e);
        form->addRow(QString::fromUtf8(t.caption), e);
    }
    return page;
}

void Tfrm_SysSet::loadSettings()
{
    const Settings &s = Settings::instance();
    const QList<int> positions = signKeyPositions();
    for (int i = 0; i < 12; ++i)
        m_signKeys.at(i)->setCurrentIndex(positions.at(i));
    m_riskOdds->setText(QString::number(s.integer(Key::FXPGPL)));
    m_riskRebate->setText(QString::number(s.integer(Key::FXPGHS)));
    m_enterDefault->button(qBound(0, s.integer(Key::ENTERSET), 2))->setChecked(true);
    m_bundleUnavailable->button(qBound(0, s.integer(Key::BTBKYENTERSET), 1))->setChecked(true);
    m_bundleUnavailableBox->setEnabled(s.integer(Key::ENTERSET) == 2);
    m_logPosition->button(s.integer(Key::LOGPX) == 0 ? 0 : 1)->setChecked(true);
    m_decimals->button(s.integer(Key::DECLEN) == 0 ? 1 : 0)->setChecked(true);
    m_stopTime->setTime(s.time(Key::DISTIME));
    for (auto it = m_flags.constBegin(); it != m_flags.constEnd(); ++it)
        it.value()->setChecked(s.flag(it.key()));
    m_copySeparator->setCurrentIndex(s.integer(Key::JSF) == 1 ? 1 : 0);
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
        it.value()->setText(s.text(it.key()));
}

void Tfrm_SysSet::loadSpreadRows()
{
    const QList<SpreadRow> rows = spreadRows();
    m_spread->setRowCount(rows.size());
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
        type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_spread->setItem(r, ColType, type);
        m_spread->setItem(r, ColTieNumber, new QTableWidgetItem(row.tieNumber));
        m_spread->setItem(r, ColTieRate, new QTableWidgetItem(QString::number(row.tieRate)));
        m_spread->setItem(r, ColRate, new QTableWidgetItem(QString::number(row.rate)));
        m_spread->setItem(r, ColEven, flagItem(row.even));
    }
}

void Tfrm_SysSet::loadAlertLines()
{
    const QList<QString> lines = alertLineTexts();
    for (int i = 0; i < 49; ++i)
        m_alertBoxes.at(i)->setText(lines.at(i));
}

// The dialog offers one decimal or none; more places set in the file or from the command line
// stay as they are while "保留小数" is left chosen.
QString Tfrm_SysSet::decimalsSetting() const
{
    if (m_decimals->checkedId() == 1)
        return QStringLiteral("0");
    const int stored = Settings::instance().integer(Key::DECLEN);
    return QString::number(stored < 0 ? stored : -1);
}

QList<QPair<Key, QString>> Tfrm_SysSet::settingValues() const
{
    QList<int> positions;
    for (const QComboBox *c : m_signKeys)
        positions << c->currentIndex();
    const auto number = [](const QLineEdit *e) { return e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text(); };
    QList<QPair<Key, QString>> values = {
        {Key::KJJ, signKeysText(positions)},
        {Key::FXPGPL, number(m_riskOdds)},
        {Key::FXPGHS, number(m_riskRebate)},
        {Key::ENTERSET, QString::number(m_enterDefault->checkedId())},
        {Key::BTBKYENTERSET, QString::number(m_bundleUnavailable->checkedId())},
        {Key::LOGPX, QString::number(m_logPosition->checkedId())},
        {Key::DECLEN, decimalsSetting()},
        {Key::DISTIME, m_stopTime->time().toString(QStringLiteral("HH:mm:ss"))},
        {Key::JSF, QString::number(m_copySeparator->currentIndex())},
    };
    for (auto it = m_flags.constBegin(); it != m_flags.constEnd(); ++it)
        values.append({it.key(), it.value()->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
        values.append({it.key(), it.value()->text()});
    return values;
}

void Tfrm_SysSet::focusSetting(Key key)
{
    if (key == Key::FXPGPL || key == Key::FXPGHS) {
        m_pages->setCurrentIndex(0);
        (key == Key::FXPGPL ? m_riskOdds : m_riskRebate)->setFocus();
    } else if (m_texts.contains(key)) {
        m_pages->setCurrentIndex(4);
        m_texts.value(key)->setFocus();
    }
}

void Tfrm_SysSet::accept()
{
    QList<int> positions;
    for (const QComboBox *c : std::as_const(m_signKeys))
        positions << c->currentIndex();
    if (const int repeat = repeatedSignKey(positions); repeat >= 0) {
        showWarning(kRepeatedSignKeys);
        m_pages->setCurrentIndex(0);
        m_signKeys.at(repeat)->setFocus();
        return;
    }
    // Everything is checked before anything is written.
    const QList<QPair<Key, QString>> values = settingValues();
    for (const auto &[key, value] : values) {
        QString message;
        if (!Settings::validate(key, value, nullptr, &message, settingCaption(key))) {
            showWarning(message);
            focusSetting(key);
            return;
        }
    }
    if (QWidget *editor = m_spread->focusWidget(); editor && m_spread->isAncestorOf(editor))
        m_spread->setFocus(); // ends the edit in progress
    QList<SpreadRow> rows;
    for (int r = 0; r < m_spread->rowCount(); ++r) {
        SpreadRow row{m_spread->item(r, ColType)->text(), m_spread->item(r, ColTie)->checkState() == Qt::Checked,
                      m_spread->item(r, ColTieNumber)->text(), m_spread->item(r, ColTieRate)->text().toInt(),
                      m_spread->item(r, ColRate)->text().toInt(), m_spread->item(r, ColEven)->checkState() == Qt::Checked};
        QString message;
        if (!checkSpreadRow(row, &message)) {
            showWarning(message);
            m_pages->setCurrentIndex(1);
            m_spread->setCurrentCell(r, ColTieNumber);
            return;
        }
        rows << row;
    }
    QList<QPair<int, QString>> lines;
    for (int n = 1; n <= 49; ++n)
        lines.append({n, m_alertBoxes.at(n - 1)->text()});

    QString message;
    if (!writeSettings(values, nullptr, &message)) {
        showError(message);
        return;
    }
    // Spreads last: once they are written the dialog closes, and the main window spreads the stored
    // bundle bets again.
    if (!saveAlertLines(lines, nullptr, &message) || !saveSpreadRows(rows, &message)) {
        showError(message);
        return;
    }
    ReadConfig();
    QDialog::accept();
}

void Tfrm_SysSet::checkIdentity()
{
    m_operators->clear();
    const QString loggedIn = runtime().operatorName;
    m_access = operatorAccess(m_identity->text(), loggedIn);
    switch (m_access) {
    case OperatorAccess::All:
        showInfo(kAllOperatorsUnlocked);
        fillOperators(QString());
        break;
    case OperatorAccess::OwnOnly:
        showInfo(kOwnPasswordOnly);
        fillOperators(loggedIn);
        break;
    case OperatorAccess::Refused:
        showWarning(kIdentityRefused);
        m_passwordGroup->setEnabled(false);
        m_identity->clear();
        m_identity->setFocus();
        return;
    }
    m_passwordGroup->setEnabled(true);
    m_addOperator->setEnabled(m_access == OperatorAccess::All);
    m_deleteOperator->setEnabled(m_access == OperatorAccess::All);
    m_newPassword->setFocus();
}

void Tfrm_SysSet::fillOperators(const QString &select)
{
    m_operators->clear();
    if (m_access == OperatorAccess::All)
        m_operators->addItems(operatorNames());
    else if (m_access == OperatorAccess::OwnOnly)
        m_operators->addItem(runtime().operatorName);
    const int index = m_operators->findText(select);
    m_operators->setCurrentIndex(index >= 0 ? index : 0);
}

void Tfrm_SysSet::changePassword()
{
    QString message;
    if (setOperatorPassword(m_access, runtime().operatorName, m_operators->currentText(), m_newPassword->text(),
                            m_newPassword2->text(), &message))
        showInfo(kPasswordChanged);
    else
        showWarning(message);
    m_newPassword->clear();
    m_newPassword2->clear();
    m_newPassword->setFocus();
}

void Tfrm_SysSet::addOperatorClicked()
{
    const std::optional<QString> name = InputBox(QStringLiteral("增加操作员"), QStringLiteral("请输入操作员姓名："));
    if (!name || name->trimmed().isEmpty())
        return;
    if (!addOperator(*name, kDefaultOperatorPassword)) {
        showWarning(kOperatorAddFailed);
        return;
    }
    showInfo(operatorAddedText(kDefaultOperatorPassword));
    fillOperators(name->trimmed());
}

void Tfrm_SysSet::deleteOperatorClicked()
{
    const QString name = m_operators->currentText();
    if (const QString refusal = deleteOperatorRefusal(name, runtime().operatorName); !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    if (MsgBox(deleteOperatorQuestion(name), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    QString message;
    if (!deleteOperator(name, runtime().operatorName, &message)) {
        showWarning(message);
        return;
    }
    showInfo(kOperatorDeleted);
    fillOperators(QString());
}

} // namespace lhc
