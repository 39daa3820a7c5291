/*
 * Builds the system settings dialog from five tab pages and writes them all back when "确定" is
 * pressed. The constructor creates and lays out the pages, then loads the general, name, spread
 * and alert pages from storage. accept first checks everything: repeated shortcut keys, each
 * general and name setting through Settings::validate, and the spread rows. Only then does it
 * write the settings, alert lines and spread rows, read the configuration again and close.
 * focusSetting sends a refused setting to the page and box that show it.
 */
#include "admin/Tfrm_SysSet.h"

#include "admin/AlertLines.h"
#include "admin/SystemSettings.h"
#include "admin/sysset/AlertPage.h"
#include "admin/sysset/GeneralPage.h"
#include "admin/sysset/NamePage.h"
#include "admin/sysset/OperatorPage.h"
#include "admin/sysset/PageButton.h"
#include "admin/sysset/SpreadPage.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lhc {

Tfrm_SysSet::Tfrm_SysSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_SysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    m_general = new GeneralPage;
    m_spread = new SpreadPage;
    m_alerts = new AlertPage;
    m_names = new NamePage;
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_pages->addTab(m_general, QStringLiteral("常规选项"));
    m_pages->addTab(m_spread, QStringLiteral("包特打和/摊入率"));
    m_pages->addTab(m_alerts, QStringLiteral("警戒线"));
    m_pages->addTab(new OperatorPage, QStringLiteral("操作员/密码"));
    m_pages->addTab(m_names, QStringLiteral("自定义软件名称"));

    auto *ok = pageButton(QStringLiteral("RzButton2"), QStringLiteral("确定"), this);
    auto *cancel = pageButton(QStringLiteral("RzButton3"), QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &Tfrm_SysSet::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // The pages are filled only after they are built and placed; OperatorPage gets no load call
    // here.
    m_general->load();
    m_names->load();
    m_spread->load();
    m_alerts->load();
}

// Only the general and name pages are asked, in that order; a key that neither shows leaves the
// current tab unchanged.
void Tfrm_SysSet::focusSetting(Key key)
{
    if (m_general->shows(key)) {
        m_pages->setCurrentWidget(m_general);
        m_general->focusSetting(key);
    } else if (m_names->shows(key)) {
        m_pages->setCurrentWidget(m_names);
        m_names->focusSetting(key);
    }
}

void Tfrm_SysSet::accept()
{
    // A non-negative result is the position of a shortcut box whose sign repeats another, which
    // focusSignKey then focuses; a negative result means no repeat.
    if (const int repeat = m_general->repeatedSignKey(); repeat >= 0) {
        showWarning(kRepeatedSignKeys);
        m_pages->setCurrentWidget(m_general);
        m_general->focusSignKey(repeat);
        return;
    }
    // Everything is checked before anything is written.
    const QList<QPair<Key, QString>> values = m_general->values() + m_names->values();
    for (const auto &[key, value] : values) {
        QString message;
        // On the first refused value its message is shown and focusSetting moves to its page, so
        // nothing at all has been written yet.
        if (!Settings::validate(key, value, nullptr, &message, settingCaption(key))) {
            showWarning(message);
            focusSetting(key);
            return;
        }
    }
    const std::optional<QList<SpreadRow>> rows = m_spread->checkedRows();
    // An empty optional means the spread page refused its rows; this only switches to that page
    // and shows no message of its own.
    if (!rows) {
        m_pages->setCurrentWidget(m_spread);
        return;
    }
    const QList<QPair<int, QString>> lines = m_alerts->lines();

    QString message;
    // Settings are written before alert lines and spreads, so a later failure leaves the settings
    // already written.
    if (!writeSettings(values, nullptr, &message)) {
        showError(message);
        return;
    }
    // Spreads last: once they are written the dialog closes, and the main window spreads the stored
    // bundle bets again.
    if (!saveAlertLines(lines, nullptr, &message) || !saveSpreadRows(*rows, &message)) {
        showError(message);
        return;
    }
    // Config is read again only after every write has succeeded, and just before the dialog
    // closes.
    ReadConfig();
    QDialog::accept();
}

} // namespace lhc
