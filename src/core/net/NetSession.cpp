#include "net/NetSession.h"

#include "app/Amount.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "domain/PlayKinds.h"
#include "entry/Posting.h"
#include "net/OrderCheck.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"

#include <QDateTime>
#include <QSqlQuery>

namespace lhc {

namespace {

const QString kClientByUser = QStringLiteral("用户名 = ? AND 级别 = ?");
const QString kBundleLabel = QStringLiteral("(包特或特平)");

// Rows written before passwords were hashed hold the plain text; both sides are compared trimmed.
bool passwordMatches(const QString &received, const QString &stored)
{
    if (stored.startsWith(QStringLiteral("pbkdf2-")))
        return verifyPassword(received, stored);
    return received.trimmed() == stored.trimmed();
}

QString trimmedNumber(const QVariant &value)
{
    return value.isNull() ? QString() : formatAmount(value.toDouble()).trimmed();
}

struct Permission {
    bool rowFound = false;
    bool allowed = true;
    QString label;
};

// The 可用 flag of one pl row of the client, when the row exists.
bool findPermission(const QString &client, const QString &playType, bool *allowed)
{
    CachedQuery q = Database::instance().cached(QStringLiteral("SELECT 可用 FROM pl WHERE 姓名 = ? AND 玩法 = ?"),
                                                {client, playType});
    if (!q.next())
        return false;
    *allowed = q.value(0).toInt() != 0;
    return true;
}

Permission permissionOf(const QString &client, const NetOrder &r)
{
    Permission p;
    auto lookup = [&](const QString &playType, const QString &label) {
        p.rowFound = findPermission(client, playType, &p.allowed);
        if (p.rowFound)
            p.label = label;
        return p.rowFound;
    };
    if (r.XzType == kTypeBundle) {
        if (!lookup(r.XzItem, r.XzItem + kBundleLabel))
            lookup(r.XzMethod, r.XzMethod + kBundleLabel);
    } else if (isSingleNumberType(r.XzType)) {
        lookup(QStringLiteral("特码"), kTypeSingle);
    } else if (r.XzType.startsWith(kTypeLinkedPrefix)) {
        // The play type is the kind after "特平|", as the odds of any-position bets are kept.
        const QString kind = r.XzType.section(QLatin1Char('|'), 1, 1);
        if (!kind.isEmpty())
            lookup(kind, kind + kBundleLabel);
    }
    if (!p.rowFound)
        p.allowed = true;
    return p;
}

// The credit as the replies show it: the amount at the kept decimals, in its shortest form.
QString creditText(double credit)
{
    return formatAmount(RoundAmount(credit));
}

double currentCredit(int clientId)
{
    return GetFieldValue(QStringLiteral("khlb"), QStringLiteral("额度"), QStringLiteral("ID = ?"), {clientId})
        .toDouble();
}

QString acceptance(bool limited, double creditAfter)
{
    return limited ? QStringLiteral("可用余额：") + creditText(creditAfter) : QStringLiteral("可用余额:无限制");
}

} // namespace

QString serverLogPrefix()
{
    if (!Settings::instance().flag(Key::DISPLAYTIME))
        return {};
    return QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']');
}

QString loginRefusalText(const QString &reply)
{
    const QString code = reply.trimmed();
    if (code == QStringLiteral("Ea"))
        return QStringLiteral("密码验证错误（Ea）");
    if (code == QStringLiteral("Eb"))
        return QStringLiteral("用户名验证错误（Eb）");
    return code.isEmpty() ? QStringLiteral("空回复") : code;
}

NetLogin checkNetLogin(const QString &userName, const QString &password, const QString &peerIp)
{
    NetLogin r;
    const QString prefix = serverLogPrefix();
    Tkhzl client;
    if (!userName.trimmed().isEmpty())
        client = GetKhzl(kClientByUser, {userName, kLevelClient});
    if (client.ID == 0 || !client.Network) {
        r.reply = QStringLiteral("Eb");
        r.logLine = prefix + peerIp + QStringLiteral("登录失败，用户名验证错误");
        return r;
    }
    if (!passwordMatches(password, client.password)) {
        r.reply = QStringLiteral("Ea");
        r.logLine = prefix + client.Name + QStringLiteral("登录失败，密码验证错误");
        return r;
    }
    r.accepted = true;
    r.userName = userName;
    r.clientName = client.Name;
    r.reply = client.EdXz ? QStringLiteral("可用余额：") + creditText(client.Ed) : QStringLiteral("可用额：无限制");
    {
        CachedQuery q = Database::instance().cached(
            QStringLiteral("SELECT 玩法, 赔率, 回水 FROM pl WHERE 姓名 = ? ORDER BY ID"), {client.Name});
        while (q.next())
            r.odds << q.value(0).toString().trimmed() + QLatin1Char('|') + trimmedNumber(q.value(1)) +
                    QLatin1Char('|') + trimmedNumber(q.value(2));
    }
    r.logLine = prefix + client.Name + QStringLiteral(" 登录成功，IP地址：") + peerIp;
    return r;
}

NetOrderRequest checkNetOrder(const NetOrder &record, const QString &loginUser)
{
    NetOrderRequest request;
    request.loginUser = loginUser;
    request.record = record;
    // A station books only for the account it logged in as, whatever name the record carries.
    if (record.userName != netFieldText(loginUser)) {
        request.refusal = kReplyWrongUser;
        return request;
    }
    if (!IsWellFormedOrderId(record.XzGuid)) {
        request.refusal = kReplyBadOrderId;
        return request;
    }
    TXzRec &order = request.order;
    order.XzGuid = record.XzGuid;
    order.XzType = record.XzType;
    order.XzMethod = record.XzMethod;
    order.XzItem = record.XzItem;
    order.XzJe = record.XzJe;
    order.XzZe = record.XzZe;
    order.XzTime = QDateTime::currentDateTime(); // when it arrived
    // No figure of the record is taken on trust: what is checked, charged and booked is its lines' sum.
    request.check = CheckNetworkOrder(order);
    if (request.check.verdict == OrderCheck::Verdict::Invalid)
        request.refusal = invalidOrderReply(request.check);
    return request;
}

NetOrderResult decideNetOrder(const NetOrderRequest &request, const BookingFn &book, bool afterLostConnection)
{
    NetOrderResult r;
    if (!request.refusal.isEmpty()) {
        r.reply = request.refusal;
        return r;
    }
    const NetOrder &record = request.record;
    const OrderCheck &check = request.check;
    const Tkhzl client = GetKhzl(kClientByUser, {request.loginUser, kLevelClient});
    if (client.ID == 0 || !client.Network) {
        r.reply = kReplyWrongUser;
        return r;
    }
    r.clientName = client.Name;
    TXzRec order = request.order;
    order.XzZe = check.stake;
    order.XzOperator = runtime().operatorName;
    order.KhGrad = kLevelClient;
    order.KhName = client.Name;
    order.XzLy = kSourceNetwork;

    Database &db = Database::instance();
    {
        // The order identifier is unique: a resend finds its first booking by it.
        CachedQuery q = db.cached(QStringLiteral("SELECT 姓名 FROM xzlb WHERE ID = ?"), {record.XzGuid});
        if (q.next()) {
            // Already booked: the credit was lowered then, so the figure is the one standing now.
            // An identifier of another client's order cannot be booked again.
            const bool ours = q.value(0).toString() == client.Name;
            r.reply = ours ? acceptance(client.EdXz, client.Ed) : kReplyNotBooked;
            if (ours && afterLostConnection) {
                // The lost try's booking: its log line and notice were never sent.
                NoteOrderWritten(order);
                r.booked = true;
                r.order = order;
            }
            return r;
        }
    }
    const Permission permission = permissionOf(client.Name, record);
    if (client.EdXz && client.Ed < check.stake) {
        r.reply = QStringLiteral("Ea:") + creditText(client.Ed);
        return r;
    }
    if (check.verdict == OrderCheck::Verdict::Negative) {
        r.reply = QStringLiteral("Eb:") + permission.label;
        return r;
    }
    if (!permission.allowed) {
        r.reply = QStringLiteral("Ec:") + permission.label;
        return r;
    }
    double creditAfter = 0;
    if (client.EdXz) {
        // Conditional, so that two connections of one client can never spend the same credit; the
        // credit it leaves is the figure answered. Decimal on both engines: numeric on PostgreSQL,
        // and on SQLite the double rounded to the kept decimals so that it never drifts.
        const int decimals = -Settings::instance().integer(Key::DECLEN);
        CachedQuery q = db.cached(QStringLiteral("UPDATE khlb SET 额度 = ROUND(额度 - CAST(? AS NUMERIC), ?) "
                                                 "WHERE ID = ? AND 额度 >= CAST(? AS NUMERIC) RETURNING 额度"),
                                  {check.stake, decimals, client.ID, check.stake});
        if (!q.next()) {
            r.reply = QStringLiteral("Ea:") + creditText(currentCredit(client.ID));
            return r;
        }
        creditAfter = q.value(0).toDouble();
    }
    const TXzInfo posted = book(order);
    if (!posted.Success)
        throw DbError(posted.ErrInfo);
    r.booked = true;
    r.order = order;
    r.reply = acceptance(client.EdXz, creditAfter);
    return r;
}

NetOrderResult handleNetOrder(const NetOrderRequest &request, const BookingFn &book, bool afterLostConnection)
{
    NetOrderResult r;
    try {
        Transaction tx;
        if (!tx.isActive())
            throw DbError(QStringLiteral("无法开始事务：") + Database::instance().connection().lastError().text());
        r = decideNetOrder(request, book, afterLostConnection);
        QString error;
        if (r.booked && !tx.commit(&error)) {
            r.commitUnknown = true;
            throw DbError(QStringLiteral("提交失败：") + error);
        }
    } catch (const DbError &e) {
        r.booked = false;
        r.reply = kReplyNotBooked;
        r.failure = e.message();
    }
    return r;
}

NetOrderResult handleNetOrder(const NetOrder &record, const QString &loginUser, const BookingFn &book)
{
    return handleNetOrder(checkNetOrder(record, loginUser), book);
}

} // namespace lhc
