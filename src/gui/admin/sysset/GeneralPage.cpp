/*
 * Builds the general options page of the settings dialog: twelve F-key sign shortcuts, the risk
 * odds and rebate, four radio groups, a hidden stop time, the flag checkboxes and the copy
 * separator. load reads each widget's value from Settings, mapping stored numbers onto button ids
 * and combo indexes. values turns the widgets back into key and text pairs, which the dialog
 * validates and then writes. repeatedSignKey and focusSignKey, like shows and focusSetting, let
 * the dialog point the operator at a refused value.
 */
#include "admin/sysset/GeneralPage.h"

#include "admin/SystemSettings.h"
#include "admin/Tfrm_KjCodeSet.h"
#include "app/Controls.h"
#include "numbers/Groups.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace lhc {

namespace {

// A titled group of options, one checked; the ids are the positions.
QButtonGroup *radioGroup(const QString &objectName, const QString &title, const QStringList &items, QWidget *parent,
                         QGroupBox **boxOut = nullptr)
{
    // The button group is a child of the box, which boxOf relies on. Each button's id is its
    // index: the third item has id 2 and an object name ending in "_2".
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
    // The static_cast holds only for groups made by radioGroup, whose parent is their group box.
    return static_cast<QGroupBox *>(group->parent());
}

} // namespace

GeneralPage::GeneralPage(QWidget *parent) : QWidget(parent)
{
    auto *signs = new QGroupBox(QStringLiteral("生肖快捷键"), this);
    auto *signGrid = new QGridLayout(signs);
    const QStringList signNames = groupsOfCategory(QStringLiteral("生肖"));
    // Twelve combos for F1 to F12 in three rows of four: i=5 goes to row 1, with its label in
    // column 2 and its combo in column 3.
    for (int i = 0; i < 12; ++i) {
        auto *combo = new QComboBox(signs);
        combo->setObjectName(QStringLiteral("CbbF%1").arg(i + 1));
        // A combo's index is the sign's position in the groupsOfCategory list, the same positions
        // that load sets and values reads.
        combo->addItems(signNames);
        auto *label = new QLabel(QStringLiteral("F%1").arg(i + 1), signs);
        label->setBuddy(combo);
        signGrid->addWidget(label, i / 4, (i % 4) * 2);
        signGrid->addWidget(combo, i / 4, (i % 4) * 2 + 1);
        m_signKeys << combo;
    }

    auto *risk = new QGroupBox(QStringLiteral("风险评估计算参数"), this);
    auto *riskForm = new QGridLayout(risk);
    m_riskOdds = namedLineEdit(QStringLiteral("LeFxpgPL"), risk);
    m_riskRebate = namedLineEdit(QStringLiteral("LeFxpgHs"), risk);
    for (QLineEdit *e : {m_riskOdds, m_riskRebate}) {
        // Whole numbers only, up to six digits.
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

    auto *habits = new QGroupBox(QStringLiteral("操作/视觉习惯"), this);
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
    // Each key's checkbox goes into m_flags; load and values both walk that map, so adding a row
    // here is enough for it to be read and written.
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
        // AUTOFS takes the whole of row 5. The others fill two columns by their index, so index 8
        // lands on row 4, column 0.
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
    // Only clicks are connected, so load's setChecked calls do not clear the other box.
    connect(m_flags[Key::KSCOLOR], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_flags[Key::JJXSET]->setChecked(false);
    });
    auto *fontNote = new QLabel(
        QStringLiteral("    注意：某些分分辨率可能不支持此项设置，\n如果设置后出现字体错乱，请关闭此项设置。"), habits);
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
        // Opens the code settings dialog modally, parented to this page's top window.
        Tfrm_KjCodeSet dialog(window());
        dialog.exec();
    });
    sepRow->addWidget(codes);
    h->addLayout(sepRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(signs);
    layout->addWidget(risk);
    layout->addWidget(habits, 1);
}

void GeneralPage::load()
{
    const Settings &s = Settings::instance();
    const QList<int> positions = signKeyPositions();
    // signKeyPositions must give at least twelve positions, one per shortcut box.
    for (int i = 0; i < 12; ++i)
        m_signKeys.at(i)->setCurrentIndex(positions.at(i));
    m_riskOdds->setText(QString::number(s.integer(Key::FXPGPL)));
    m_riskRebate->setText(QString::number(s.integer(Key::FXPGHS)));
    // Stored values outside the button range are clamped: an ENTERSET of 5 checks "包特" (2) and -1
    // checks "每注" (0).
    m_enterDefault->button(qBound(0, s.integer(Key::ENTERSET), 2))->setChecked(true);
    m_bundleUnavailable->button(qBound(0, s.integer(Key::BTBKYENTERSET), 1))->setChecked(true);
    m_bundleUnavailableBox->setEnabled(s.integer(Key::ENTERSET) == 2);
    // LOGPX 0 checks "最前"; any other value checks "最后".
    m_logPosition->button(s.integer(Key::LOGPX) == 0 ? 0 : 1)->setChecked(true);
    // DECLEN 0 checks "整数" (id 1); any other value checks "保留一位小数" (id 0).
    m_decimals->button(s.integer(Key::DECLEN) == 0 ? 1 : 0)->setChecked(true);
    m_stopTime->setTime(s.time(Key::DISTIME));
    for (auto it = m_flags.constBegin(); it != m_flags.constEnd(); ++it)
        it.value()->setChecked(s.flag(it.key()));
    // JSF 1 picks the space; any other value picks the comma.
    m_copySeparator->setCurrentIndex(s.integer(Key::JSF) == 1 ? 1 : 0);
}

int GeneralPage::repeatedSignKey() const
{
    QList<int> positions;
    for (const QComboBox *c : m_signKeys)
        positions << c->currentIndex();
    // The lhc:: qualifier calls the free function of that name rather than this member.
    return lhc::repeatedSignKey(positions);
}

void GeneralPage::focusSignKey(int position)
{
    m_signKeys.at(position)->setFocus();
}

// The dialog offers one decimal or none; more places set in the file or from the command line
// stay as they are while "保留小数" is left chosen.
QString GeneralPage::decimalsSetting() const
{
    // Id 1 ("整数") gives "0". Otherwise a stored negative value is kept, so -2 stays "-2", while a
    // stored 0 or positive value gives "-1".
    if (m_decimals->checkedId() == 1)
        return QStringLiteral("0");
    const int stored = Settings::instance().integer(Key::DECLEN);
    return QString::number(stored < 0 ? stored : -1);
}

QList<QPair<Key, QString>> GeneralPage::values() const
{
    QList<int> positions;
    for (const QComboBox *c : m_signKeys)
        positions << c->currentIndex();
    const auto number = [](const QLineEdit *e) {
        // A blank box gives "0"; otherwise the text is passed on untrimmed.
        return e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text();
    };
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
    return values;
}

bool GeneralPage::shows(Key key) const
{
    // Only the two risk boxes are reported, so the dialog's focusSetting sends only these keys to
    // this page.
    return key == Key::FXPGPL || key == Key::FXPGHS;
}

void GeneralPage::focusSetting(Key key)
{
    if (shows(key))
        (key == Key::FXPGPL ? m_riskOdds : m_riskRebate)->setFocus();
}

} // namespace lhc
