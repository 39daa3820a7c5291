#include "store/AuditTrail.h"

#include "app/Runtime.h"
#include "store/AuditChain.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/PgTrigger.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>

namespace lhc {

namespace {

struct ActionName {
    AuditAction action;
    const char *text;
};

constexpr ActionName kActions[] = {
    {AuditAction::OrderPosted, "下注"},
    {AuditAction::OrderDeleted, "撤销下注"},
    {AuditAction::OrderUndone, "撤消上一单"},
    {AuditAction::LinesDeleted, "删除下注明细"},
    {AuditAction::ReportPosted, "上报"},
    {AuditAction::ReportWithdrawn, "撤回上报"},
    {AuditAction::SettlementRun, "对奖"},
    {AuditAction::BillPosted, "过帐"},
    {AuditAction::BillReplaced, "替换帐单"},
    {AuditAction::PaymentReceived, "收款"},
    {AuditAction::PaymentMade, "付款"},
    {AuditAction::BillDeleted, "删除帐单"},
    {AuditAction::BillsCleared, "清空帐单"},
    {AuditAction::OddsChanged, "赔率变更"},
    {AuditAction::CreditChanged, "额度变更"},
    {AuditAction::NetworkChanged, "网络设置变更"},
    {AuditAction::AccountAdded, "增加客户"},
    {AuditAction::AccountRenamed, "修改姓名"},
    {AuditAction::AccountDeleted, "删除客户"},
    {AuditAction::SettingChanged, "系统设置变更"},
    {AuditAction::OperatorAdded, "增加操作员"},
    {AuditAction::OperatorRemoved, "删除操作员"},
    {AuditAction::PasswordChanged, "修改密码"},
    {AuditAction::PeriodCleared, "数据清空"},
    {AuditAction::PeriodOpened, "载入保存过的数据"},
};

// On PostgreSQL taking the head row is the chain's lock: a second station waits here until the
// first one's transaction ends and then reads the head that transaction left.
const QString kTakeHeadRow = QStringLiteral("UPDATE AuditHead SET 序号 = 序号 + 1 RETURNING 序号, 哈希");
// On SQLite the transaction already holds the only write lock (it begins IMMEDIATE), and a head row
// would be one page more written with every order. The next position follows the highest one ever
// given (SQLite keeps it in sqlite_sequence, on the page the order's own counter dirties anyway), so
// that records cut off at the end leave a gap the next record shows.
const QString kReadHead = QStringLiteral(
    "SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'audit'), 0) + 1, "
    "COALESCE((SELECT 哈希 FROM audit ORDER BY 序号 DESC LIMIT 1), '')");
const QString kInsert = QStringLiteral("INSERT INTO audit (序号, 时间, 站点, 操作员, 动作, 姓名, 对象, 变更前, 变更后, "
                                       "前哈希, 哈希) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The head row keeps the hash of the last record: set by the record's own insert, so that the
// append takes two statements.
const QString kHeadBody = QStringLiteral(" BEGIN UPDATE AuditHead SET 哈希 = NEW.哈希; RETURN NULL; END ");

void writeRecord(const AuditEntry &entry)
{
    Database &db = Database::instance();
    AuditRecord r;
    {
        CachedQuery head = db.cached(db.engine() == Engine::Postgres ? kTakeHeadRow : kReadHead);
        if (!head.next())
            throw DbError(QStringLiteral("审计记录的链头缺失，这项改动无法记录，没有执行。"));
        r.position = head.value(0).toLongLong();
        r.previousHash = head.value(1).toString();
    }
    r.time = dbTimeText(QDateTime::currentDateTime());
    r.station = auditStation();
    r.operatorName = entry.operatorName.isEmpty() ? runtime().operatorName : entry.operatorName;
    r.action = auditActionText(entry.action);
    r.client = entry.client;
    r.object = entry.object;
    r.before = entry.before;
    r.after = entry.after;
    r.hash = auditHash(r);
    db.execCached(kInsert,
                  {r.position, r.time, r.station, r.operatorName, r.action, r.client, r.object, r.before, r.after,
                   r.previousHash, r.hash});
}

const TableDef &auditTable()
{
    for (const TableDef &t : schemaTables())
        if (t.name == QStringLiteral("audit"))
            return t;
    throw DbError(QStringLiteral("audit table missing from the schema"));
}

// A trail from before its position became the row's own key (a position index, a time index and
// a head row: four pages written with every order instead of one) is rebuilt with the key. The
// highest position the head had given is carried into sqlite_sequence, so that records cut off
// before the rebuild still show as missing.
void giveSqliteTrailItsKey()
{
    Database &db = Database::instance();
    {
        // Finished before the table changes: an open statement on it keeps the table locked.
        QSqlQuery key = db.exec(QStringLiteral("SELECT pk FROM pragma_table_info('audit') WHERE name = '序号'"));
        if (!key.next() || key.value(0).toInt() != 0)
            return;
    }
    QStringList columns;
    for (const ColumnDef &c : auditTable().columns)
        columns << c.name;
    const QString list = columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS audit_head"));
    db.exec(QStringLiteral("ALTER TABLE audit RENAME TO audit_before_key"));
    db.exec(createTableSql(auditTable(), false));
    db.exec(QStringLiteral("INSERT INTO audit (") + list + QStringLiteral(") SELECT ") + list +
            QStringLiteral(" FROM audit_before_key ORDER BY 序号"));
    db.exec(QStringLiteral("DROP TABLE audit_before_key"));
    db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'audit'"));
    db.exec(QStringLiteral(
        "INSERT INTO sqlite_sequence (name, seq) SELECT 'audit', "
        "MAX((SELECT COALESCE(MAX(序号), 0) FROM audit), (SELECT COALESCE(MAX(序号), 0) FROM AuditHead))"));
    db.exec(QStringLiteral("DELETE FROM AuditHead"));
}

} // namespace

QString auditActionText(AuditAction action)
{
    for (const ActionName &a : kActions)
        if (a.action == action)
            return QString::fromUtf8(a.text);
    return {};
}

const QList<AuditAction> &allAuditActions()
{
    static const QList<AuditAction> actions = [] {
        QList<AuditAction> list;
        for (const ActionName &a : kActions)
            list << a.action;
        return list;
    }();
    return actions;
}

std::optional<AuditAction> auditActionFromText(const QString &text)
{
    for (const ActionName &a : kActions)
        if (text == QString::fromUtf8(a.text))
            return a.action;
    return std::nullopt;
}

void appendAudit(const AuditEntry &entry)
{
    if (Transaction::isOpenOnThisThread()) {
        writeRecord(entry);
        return;
    }
    Transaction tx;
    writeRecord(entry);
    QString error;
    if (!tx.commit(&error))
        throw DbError(error);
}

void AuditChanges::compare(const QString &key, const QString &was, const QString &now)
{
    if (was == now)
        return;
    before << key + QLatin1Char('=') + was;
    after << key + QLatin1Char('=') + now;
}

void AuditChanges::append(AuditAction action, const QString &client, const QString &object) const
{
    if (!isEmpty())
        appendAudit({action, client, object, before.join(QLatin1Char('\n')), after.join(QLatin1Char('\n')), QString()});
}

QString auditStation()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}

std::optional<AuditHeadMark> auditHeadMark()
{
    Database &db = Database::instance();
    AuditHeadMark mark;
    if (db.engine() == Engine::Postgres) {
        QSqlQuery head = db.exec(QStringLiteral("SELECT 序号, 哈希 FROM AuditHead"));
        if (!head.next())
            return std::nullopt;
        mark.position = head.value(0).toLongLong();
        mark.hash = head.value(1).toString();
    } else {
        QSqlQuery head = db.exec(
            QStringLiteral("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'audit'), 0)"));
        if (!head.next())
            return std::nullopt;
        mark.position = head.value(0).toLongLong();
    }
    return mark;
}

void createAuditTrail(bool postgres)
{
    Database &db = Database::instance();
    if (!postgres) {
        giveSqliteTrailItsKey();
        return;
    }
    // A database from before the trail, or a period file copied without its head: the head
    // takes up where the stored records end. (Looked for first: a role that may only append has
    // no right to insert a head.)
    if (!db.exec(QStringLiteral("SELECT 1 FROM AuditHead")).next())
        db.exec(QStringLiteral("INSERT INTO AuditHead (键, 序号, 哈希) SELECT 1, "
                               "(SELECT COALESCE(MAX(序号), 0) FROM audit), "
                               "COALESCE((SELECT 哈希 FROM audit ORDER BY 序号 DESC LIMIT 1), '')"));
    ensurePgTrigger(QStringLiteral("audit_head"), QStringLiteral("audit"), QStringLiteral("INSERT"), kHeadBody);
}

} // namespace lhc
