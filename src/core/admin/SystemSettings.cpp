/*
 * Handles the Config.ini side of the settings dialog. The KJJ hot-key list is parsed into twelve
 * positions, checked for repeats and turned back into text. Keys are mapped to their dialog
 * captions. writeSettings validates every value before writing any, writes them one by one,
 * records the real changes in the audit trail, and sets the written keys back if that record
 * fails.
 */
#include "admin/SystemSettings.h"

#include "store/AuditTrail.h"
#include "store/Database.h"

#include <QUrl>

namespace lhc {

namespace {

// A value as the audit trail shows it: an address that carries a password loses the password.
QString auditedValue(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.password().isEmpty())
        return value;
    return url.toString(QUrl::RemovePassword);
}

} // namespace

QList<int> signKeyPositions()
{
    const QStringList entries = Settings::instance().text(Key::KJJ).split(QLatin1Char(','));
    QList<int> positions;
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        const int p = i < entries.size() ? entries.at(i).trimmed().toInt(&ok) : -1;
        // A missing, unreadable or out-of-range entry falls back to its own index: "3,x,15" gives
        // 3, 1, 2, 3, 4, …
        positions << (ok && p >= 0 && p < 12 ? p : i);
    }
    return positions;
}

int repeatedSignKey(const QList<int> &positions)
{
    // The list 3, 1, 2, 3, … returns 3, the later box of the first equal pair.
    for (int later = 1; later < positions.size(); ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            if (positions.at(earlier) == positions.at(later))
                return later;
    return -1;
}

QString signKeysText(const QList<int> &positions)
{
    QStringList parts;
    for (int p : positions)
        parts << QString::number(p);
    return parts.join(QLatin1Char(','));
}

QString settingCaption(Key key)
{
    static const QList<QPair<Key, QString>> captions = {
        {Key::KJJ, QStringLiteral("生肖快捷键")},
        {Key::FXPGPL, QStringLiteral("风险评估赔率")},
        {Key::FXPGHS, QStringLiteral("风险评估回水")},
        {Key::ENTERSET, QStringLiteral("回车默认")},
        {Key::BTBKYENTERSET, QStringLiteral("当包特不可用时")},
        {Key::LOGPX, QStringLiteral("操作日志显示在窗口的")},
        {Key::DECLEN, QStringLiteral("是否保留小数位")},
        {Key::DISTIME, QStringLiteral("自动断开网接接收服务时间")},
        {Key::PLAYAUDIO, QStringLiteral("录入数据时播放数字声音")},
        {Key::DISPLAYTIME, QStringLiteral("日志窗口显示操作时间")},
        {Key::DISPLAYZE, QStringLiteral("日志窗口显示单笔总额")},
        {Key::DHHS, QStringLiteral("包特打和时不计算回水")},
        {Key::JJXSET, QStringLiteral("超出警戒线的金额用紫色标记")},
        {Key::KSCOLOR, QStringLiteral("亏损号码金额用红色标记")},
        {Key::AUTOFS, QStringLiteral("字体大小跟随界面比例缩放(重启软件生效)")},
        {Key::JSF, QStringLiteral("复制上报信息使用的结束符")},
        {Key::KEYBOARD, QStringLiteral("开启软键盘")},
        {Key::VIEWCODE, QStringLiteral("在号码属性面版上显示数字代码")},
        {Key::DATArefresh, QStringLiteral("自动刷新内网数据")},
        {Key::SOFTNAME, QStringLiteral("自定义软件名称")},
        {Key::LXQQ, QStringLiteral("联系QQ")},
        {Key::WZ, QStringLiteral("网址")},
        {Key::TITLE, QStringLiteral("标题附加信息设置")},
    };
    // A linear search; a key missing from the list gets an empty caption.
    for (const auto &[k, caption] : captions)
        if (k == key)
            return caption;
    return {};
}

bool writeSettings(const QList<QPair<Key, QString>> &values, Key *refusedKey, QString *message)
{
    QList<QPair<Key, QString>> stored;
    for (const auto &[key, value] : values) {
        QString text;
        // Every value is validated before anything is written, and `text` receives the form that
        // is stored.
        if (!Settings::validate(key, value, &text, message, settingCaption(key))) {
            if (refusedKey)
                *refusedKey = key;
            return false;
        }
        stored.append({key, text});
    }
    Settings &settings = Settings::instance();
    AuditChanges changes;
    QList<QPair<Key, QString>> previous; // what the written keys held, to go back to
    bool allWritten = true;
    for (const auto &[key, text] : stored) {
        // The value standing now in the form a new one is stored in, so that only real changes show.
        const QString current = settings.text(key);
        QString was = current;
        Settings::validate(key, current, &was);
        // The loop stops at the first failed write; keys written before it stay written and are
        // still recorded.
        if (!settings.set(key, text, message)) {
            if (refusedKey)
                *refusedKey = key;
            allWritten = false;
            break;
        }
        // `previous` keeps the raw current text, which is what the rollback restores.
        previous.append({key, current});
        changes.compare(Settings::name(key), auditedValue(was), auditedValue(text));
    }
    // The keys that reached Config.ini are recorded; a change the trail cannot take is taken back.
    if (!changes.isEmpty() && Database::instance().isOpen()) {
        // The audit is written only when a value really changed and the database is open; a
        // rollback restores keys in reverse order.
        QString error;
        if (!runTransaction(
                [&] { changes.append(AuditAction::SettingChanged, QString(), QStringLiteral("Config.ini")); },
                &error)) {
            for (auto it = previous.crbegin(); it != previous.crend(); ++it)
                settings.set(it->first, it->second);
            if (message)
                *message = error;
            return false;
        }
    }
    // False after a failed write even when the audit of the earlier keys succeeded.
    return allWritten;
}

} // namespace lhc
