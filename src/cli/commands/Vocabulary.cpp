#include "Vocabulary.h"

#include "store/DataAccess.h"

namespace lhc::cli {

Option levelOption(const QString &help)
{
    return {{QStringLiteral("level")}, QStringLiteral("玩家|上庄"), help};
}

bool readLevel(Invocation &inv, QString *level, const QString &fallback)
{
    if (!inv.isSet(QStringLiteral("level"))) {
        *level = fallback;
        return true;
    }
    const QString value = inv.value(QStringLiteral("level"));
    if (value != kLevelClient && value != kLevelDealer) {
        inv.usageError(QStringLiteral("--level 的值只能是 玩家 或 上庄，不是“") + value + QStringLiteral("”。"));
        return false;
    }
    *level = value;
    return true;
}

QString noSuchAccount(const QString &name)
{
    return QStringLiteral("没有名为 ") + name + QStringLiteral(" 的玩家或上庄。");
}

bool findAccount(Invocation &inv, const QString &name, Tkhzl *account, int *exitCode)
{
    *account = GetKhzlByName(name);
    if (account->ID > 0 && !account->Name.isEmpty())
        return true;
    *exitCode = inv.fail(noSuchAccount(name));
    return false;
}

int firstArgumentIsAccount(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    findAccount(inv, inv.arg(0), &account, &rc);
    return rc;
}

void accountTable(Output &out, bool dealers)
{
    if (dealers)
        out.table(kLevelDealer, {QStringLiteral("姓名"), QStringLiteral("网络"), QStringLiteral("IP地址"), QStringLiteral("用户名")});
    else
        out.table(kLevelClient, {QStringLiteral("姓名"), QStringLiteral("网络"), QStringLiteral("用户名"),
                                 QStringLiteral("额度限制"), QStringLiteral("额度")});
}

void accountRow(Output &out, const Tkhzl &k)
{
    if (k.Grade == kLevelDealer)
        out.row({k.Name, yesNoCell(k.Network), k.IPad, k.UserName});
    else
        out.row({k.Name, yesNoCell(k.Network), k.UserName, yesNoCell(k.EdXz), k.Ed});
}

void levelAndName(Output &out, const QString &level, const QString &name)
{
    out.table(QStringLiteral("账户"), {QStringLiteral("级别"), QStringLiteral("姓名")});
    out.row({level, name});
}

} // namespace lhc::cli
