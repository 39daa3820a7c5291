/*
 * Describes every table of the database once, as TableDef and ColumnDef lists, and turns them into
 * CREATE TABLE and CREATE INDEX statements for SQLite or PostgreSQL. createSchema runs as one
 * transaction. On PostgreSQL it first takes an advisory lock so that stations set up one after
 * another. It then creates only the tables and indexes missing from a catalogue snapshot, adds the
 * order-ID index, the SanMa totals and the audit trail, and fills default rows when the database
 * is new. upgradeAmountColumns is a separate step that retypes old PostgreSQL amount columns to
 * numeric under the same lock. schemaTables is built once and read by all of these, by
 * amountColumns and by the statistics code.
 */
#include "store/Schema.h"

#include "domain/Signs.h"
#include "numbers/Groups.h"
#include "store/AuditTrail.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/SanMaTotals.h"
#include "store/Statistics.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace lhc {

namespace {

// The six columns shared by the order table xzlb and the bet tables SanMa, BaoTe and Plm, put in
// the same order in each.
QList<ColumnDef> orderColumns()
{
    return {{QStringLiteral("ID"), ColumnType::Text},       {QStringLiteral("上报单号"), ColumnType::Text},
            {QStringLiteral("时间"), ColumnType::DateTime}, {QStringLiteral("操作员"), ColumnType::Text},
            {QStringLiteral("级别"), ColumnType::Text},     {QStringLiteral("姓名"), ColumnType::Text}};
}

// Gives 49 columns named prefix plus a two-digit number: with prefix "t", i = 7 is padded to
// "t07", giving t01 to t49.
QList<ColumnDef> numberColumns(const QString &prefix)
{
    QList<ColumnDef> cols;
    for (int i = 1; i <= 49; ++i)
        cols.append({prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), ColumnType::Amount});
    return cols;
}

// The same t01 to t49 names as numberColumns, but typed as text, for the trend tables.
QList<ColumnDef> trendNumberColumns()
{
    QList<ColumnDef> cols;
    for (int i = 1; i <= 49; ++i)
        cols.append({QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), ColumnType::Text});
    return cols;
}

// One Text column per name, kept in the order given.
QList<ColumnDef> textColumns(const QStringList &names)
{
    QList<ColumnDef> cols;
    for (const QString &n : names)
        cols.append({n, ColumnType::Text});
    return cols;
}

} // namespace

// Every type except the two key types is NOT NULL with a default, so an INSERT that names only
// some columns fills the others with '' or 0.
QString columnTypeSql(ColumnType type, bool postgres)
{
    switch (type) {
    // AutoNumber gets its value from the engine: SERIAL on PostgreSQL, AUTOINCREMENT on SQLite.
    case ColumnType::AutoNumber:
        return postgres ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // On PostgreSQL a Position column is a plain integer key and the writer must supply each
    // value; on SQLite it gets the same definition as AutoNumber.
    case ColumnType::Position:
        return postgres ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::DateTime:
        // Texts sort by their bytes on both engines, whatever language the server's default
        // collation follows: lists come in the same order from SQLite and PostgreSQL.
        return postgres ? QStringLiteral("TEXT COLLATE \"C\" NOT NULL DEFAULT ''")
                        : QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case ColumnType::Long:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case ColumnType::Short:
        return QStringLiteral("SMALLINT NOT NULL DEFAULT 0");
    case ColumnType::Double:
        return QStringLiteral("DOUBLE PRECISION NOT NULL DEFAULT 0");
    // NUMERIC without precision or scale keeps any decimal exactly on PostgreSQL; SQLite has no
    // such type here and stores a double.
    case ColumnType::Amount:
        return postgres ? QStringLiteral("NUMERIC NOT NULL DEFAULT 0")
                        : QStringLiteral("DOUBLE PRECISION NOT NULL DEFAULT 0");
    // Neither engine gets a boolean here: a flag is an integer whose default of 0 is the unset
    // state.
    case ColumnType::YesNo:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
    // Reached only for a value outside the enum, which yields an empty type.
    return {};
}

// Built by the lambda on the first call only and then returned by reference. The list order is the
// order in which createSchema creates missing tables.
const QList<TableDef> &schemaTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> t;
        const auto order = orderColumns();

        // xzlb starts with its own AutoNumber key 序号, then the shared order columns, then its own
        // fields.
        TableDef xzlb{QStringLiteral("xzlb"), {{QStringLiteral("序号"), ColumnType::AutoNumber}}, {}};
        xzlb.columns += order;
        xzlb.columns += {{QStringLiteral("类型"), ColumnType::Text},
                         {QStringLiteral("来源"), ColumnType::Text},
                         {QStringLiteral("总额"), ColumnType::Amount},
                         {QStringLiteral("摘要"), ColumnType::Memo}};
        // The index on ID is made by createSchema: unique where the data allows it.
        xzlb.indexes = {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_xzlb_name ON xzlb(姓名)")};
        t << xzlb;

        // SanMa has no key column of its own. Each row carries one amount per number in t01 to
        // t49, and the triggers of kSanMaTotalsTable read these columns.
        TableDef sanma{QStringLiteral("SanMa"), order, {}};
        sanma.columns += {{QStringLiteral("备注"), ColumnType::Text}, {QStringLiteral("是否摊入"), ColumnType::YesNo}};
        sanma.columns += numberColumns(QStringLiteral("t"));
        sanma.indexes = {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sanma_id ON SanMa(ID)"),
                         QStringLiteral("CREATE INDEX IF NOT EXISTS ix_sanma_name ON SanMa(姓名)")};
        t << sanma;

        // Settlement columns shared by BaoTe and Plm, appended after each table's own bet columns.
        const QList<ColumnDef> settled = {{QStringLiteral("回水点数"), ColumnType::Double},
                                          {QStringLiteral("应付回水"), ColumnType::Amount},
                                          {QStringLiteral("赔率"), ColumnType::Double},
                                          {QStringLiteral("应付赔金"), ColumnType::Amount},
                                          {QStringLiteral("是否中奖"), ColumnType::YesNo}};
        TableDef baote{QStringLiteral("BaoTe"), order, {}};
        baote.columns += {{QStringLiteral("方法"), ColumnType::Text},
                          {QStringLiteral("项目"), ColumnType::Text},
                          {QStringLiteral("号码"), ColumnType::Text},
                          {QStringLiteral("金额"), ColumnType::Amount},
                          {QStringLiteral("是否摊入"), ColumnType::YesNo}};
        // BaoTe's 是否打和 and 输赢 come after the shared settlement block, so its column order differs
        // from Plm's after that point.
        baote.columns += settled;
        baote.columns += {{QStringLiteral("是否打和"), ColumnType::YesNo},
                          {QStringLiteral("输赢"), ColumnType::Amount}};
        baote.indexes = {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_baote_id ON BaoTe(ID)"),
                         QStringLiteral("CREATE INDEX IF NOT EXISTS ix_baote_name ON BaoTe(姓名)")};
        t << baote;

        TableDef plm{QStringLiteral("Plm"), order, {}};
        plm.columns += {{QStringLiteral("方法"), ColumnType::Text},
                        {QStringLiteral("项目"), ColumnType::Text},
                        {QStringLiteral("号码"), ColumnType::Text},
                        {QStringLiteral("金额"), ColumnType::Amount}};
        plm.columns += settled;
        plm.columns += {{QStringLiteral("输赢"), ColumnType::Amount}, {QStringLiteral("中奖类型"), ColumnType::Text}};
        plm.indexes = {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_plm_id ON Plm(ID)"),
                       QStringLiteral("CREATE INDEX IF NOT EXISTS ix_plm_name ON Plm(姓名)")};
        t << plm;

        t << TableDef{QStringLiteral("Ysbsj"),
                      {{QStringLiteral("上报单号"), ColumnType::Text},
                       {QStringLiteral("上报时间"), ColumnType::DateTime},
                       {QStringLiteral("上庄姓名"), ColumnType::Text},
                       {QStringLiteral("上报明细"), ColumnType::Memo}},
                      {}};

        // createSchema treats a database without khlb as new. The unique index on 姓名 makes an
        // insert of a second customer with an existing name fail.
        t << TableDef{QStringLiteral("khlb"),
                      {{QStringLiteral("ID"), ColumnType::AutoNumber},
                       {QStringLiteral("级别"), ColumnType::Text},
                       {QStringLiteral("姓名"), ColumnType::Text},
                       {QStringLiteral("排序"), ColumnType::Short},
                       {QStringLiteral("网络"), ColumnType::YesNo},
                       {QStringLiteral("IP地址"), ColumnType::Text},
                       {QStringLiteral("用户名"), ColumnType::Text},
                       {QStringLiteral("密码"), ColumnType::Text},
                       {QStringLiteral("额度限制"), ColumnType::YesNo},
                       {QStringLiteral("额度"), ColumnType::Amount}},
                      {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_khlb_name ON khlb(姓名)"),
                       QStringLiteral("CREATE INDEX IF NOT EXISTS ix_khlb_user ON khlb(用户名)")}};

        // The index on (姓名, 玩法) serves lookups by name alone or by name and play together.
        t << TableDef{QStringLiteral("pl"),
                      {{QStringLiteral("ID"), ColumnType::AutoNumber},
                       {QStringLiteral("姓名"), ColumnType::Text},
                       {QStringLiteral("玩法"), ColumnType::Text},
                       {QStringLiteral("赔率"), ColumnType::Double},
                       {QStringLiteral("回水"), ColumnType::Double},
                       {QStringLiteral("可用"), ColumnType::YesNo}},
                      {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pl_name ON pl(姓名, 玩法)")}};

        // lszd is indexed on (姓名, 期号) for history lookups per customer and period.
        t << TableDef{QStringLiteral("lszd"),
                      {{QStringLiteral("ID"), ColumnType::AutoNumber},
                       {QStringLiteral("级别"), ColumnType::Text},
                       {QStringLiteral("姓名"), ColumnType::Text},
                       {QStringLiteral("日期"), ColumnType::DateTime},
                       {QStringLiteral("期号"), ColumnType::Text},
                       {QStringLiteral("开奖号码"), ColumnType::Text},
                       {QStringLiteral("操作摘要"), ColumnType::Text},
                       {QStringLiteral("金额"), ColumnType::Amount}},
                      {QStringLiteral("CREATE INDEX IF NOT EXISTS ix_lszd_name ON lszd(姓名, 期号)")}};

        // users has no key and no index: nothing at the database level stops two rows for one 操作员.
        t << TableDef{QStringLiteral("users"),
                      {{QStringLiteral("操作员"), ColumnType::Text}, {QStringLiteral("密码"), ColumnType::Text}},
                      {}};

        t << TableDef{QStringLiteral("btdh"),
                      {{QStringLiteral("包特类型"), ColumnType::Text},
                       {QStringLiteral("打和"), ColumnType::YesNo},
                       {QStringLiteral("打和码"), ColumnType::Text},
                       {QStringLiteral("打和码摊入率"), ColumnType::Long},
                       {QStringLiteral("摊入率"), ColumnType::Long},
                       {QStringLiteral("平均摊入"), ColumnType::YesNo}},
                      {}};
        t << TableDef{QStringLiteral("JJX"),
                      {{QStringLiteral("号码"), ColumnType::Text}, {QStringLiteral("警戒线"), ColumnType::Long}},
                      {}};
        // The unique index on 代码 is partial. Any number of rows may keep the default empty code,
        // but two non-empty codes must differ.
        t << TableDef{QStringLiteral("xmdm"),
                      {{QStringLiteral("名称"), ColumnType::Text}, {QStringLiteral("代码"), ColumnType::Text}},
                      {QStringLiteral(
                          "CREATE UNIQUE INDEX IF NOT EXISTS ux_xmdm_code ON xmdm(代码) WHERE 代码 <> ''")}};
        t << TableDef{QStringLiteral("StrJgf"),
                      {{QStringLiteral("格式名称"), ColumnType::Text},
                       {QStringLiteral("间隔符"), ColumnType::Text},
                       {QStringLiteral("结束符"), ColumnType::Text},
                       {QStringLiteral("格式举例"), ColumnType::Text},
                       {QStringLiteral("宽松识别"), ColumnType::YesNo}},
                      {}};
        // WebSite's ID is an AutoNumber. WebSiteMap.SiteID is a plain Long, so the link between
        // the two is kept by the program, not by a foreign key.
        t << TableDef{QStringLiteral("WebSite"),
                      {{QStringLiteral("ID"), ColumnType::AutoNumber},
                       {QStringLiteral("DoName"), ColumnType::Text},
                       {QStringLiteral("SzName"), ColumnType::Text}},
                      {}};
        // Each site's field map, beside WebSite so that the site table keeps its three columns.
        t << TableDef{QStringLiteral("WebSiteMap"),
                      {{QStringLiteral("SiteID"), ColumnType::Long},
                       {QStringLiteral("NumberPattern"), ColumnType::Text},
                       {QStringLiteral("SubmitSelector"), ColumnType::Text}},
                      {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_websitemap ON WebSiteMap(SiteID)")}};

        // The audit trail (store/AuditTrail.h): kept across periods, appended to, never rewritten.
        // No index but its key: every page more is written again with every order.
        t << TableDef{QStringLiteral("audit"),
                      {{QStringLiteral("序号"), ColumnType::Position},
                       {QStringLiteral("时间"), ColumnType::DateTime},
                       {QStringLiteral("站点"), ColumnType::Text},
                       {QStringLiteral("操作员"), ColumnType::Text},
                       {QStringLiteral("动作"), ColumnType::Text},
                       {QStringLiteral("姓名"), ColumnType::Text},
                       {QStringLiteral("对象"), ColumnType::Text},
                       {QStringLiteral("变更前"), ColumnType::Memo},
                       {QStringLiteral("变更后"), ColumnType::Memo},
                       {QStringLiteral("前哈希"), ColumnType::Text},
                       {QStringLiteral("哈希"), ColumnType::Text}},
                      {}};
        // Its one head row on PostgreSQL: the last position and hash, and the lock that makes the
        // stations' appends take turns. (Unused on SQLite, see createAuditTrail.)
        t << TableDef{QStringLiteral("AuditHead"),
                      {{QStringLiteral("键"), ColumnType::Long},
                       {QStringLiteral("序号"), ColumnType::Long},
                       {QStringLiteral("哈希"), ColumnType::Text}},
                      {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_audithead ON AuditHead(键)")}};

        // Six draw positions and 特码, shared by Zst_KJJL and Zst_fx.
        const QStringList drawCols = {QStringLiteral("P1"),  QStringLiteral("P2"), QStringLiteral("P3"),
                                      QStringLiteral("P4"),  QStringLiteral("P5"), QStringLiteral("P6"),
                                      QStringLiteral("特码")};
        // Every Zst_KJJL column is text, and the unique index on 期号 allows one row per period.
        TableDef kjjl{QStringLiteral("Zst_KJJL"), textColumns({QStringLiteral("期号")}), {}};
        kjjl.columns += textColumns(drawCols);
        kjjl.columns += textColumns({QStringLiteral("生肖"), QStringLiteral("单双"), QStringLiteral("大小"),
                                     QStringLiteral("特头"), QStringLiteral("特尾"), QStringLiteral("合单双"),
                                     QStringLiteral("合大小"), QStringLiteral("内外围"), QStringLiteral("家兽"),
                                     QStringLiteral("天地肖"), QStringLiteral("五行")});
        kjjl.indexes = {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_kjjl ON Zst_KJJL(期号)")};
        t << kjjl;

        // Zst_TMZST and Zst_PMZST share one layout: 期号 plus t01 to t49 as text, one row per
        // period.
        TableDef tm{QStringLiteral("Zst_TMZST"), textColumns({QStringLiteral("期号")}), {}};
        tm.columns += trendNumberColumns();
        tm.indexes = {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_tmzst ON Zst_TMZST(期号)")};
        t << tm;
        TableDef pm{QStringLiteral("Zst_PMZST"), textColumns({QStringLiteral("期号")}), {}};
        pm.columns += trendNumberColumns();
        pm.indexes = {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_pmzst ON Zst_PMZST(期号)")};
        t << pm;

        // Zst_fx takes its columns from zodiacSigns() and trendGroupColumns(). If those lists
        // change, an existing Zst_fx keeps its old columns, because createSchema only creates
        // missing tables and never alters them.
        TableDef fx{QStringLiteral("Zst_fx"), textColumns({QStringLiteral("期号")}), {}};
        fx.columns += textColumns(drawCols);
        fx.columns += textColumns(zodiacSigns());
        // Each sign name again with a "P" prefix, making a second set of columns placed after the
        // plain sign columns.
        QStringList pz;
        for (const QString &z : zodiacSigns())
            pz << QStringLiteral("P") + z;
        fx.columns += textColumns(pz);
        fx.columns += textColumns(trendGroupColumns());
        fx.indexes = {QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_fx ON Zst_fx(期号)")};
        t << fx;
        return t;
    }();
    return tables;
}

// Column names go in unquoted, so PostgreSQL folds them to lower case in its catalogue.
// columnsToConvert and sortTextsByTheirBytes lower-case their keys to match. For users this yields
// "CREATE TABLE IF NOT EXISTS users (操作员 <text type>, 密码 <text type>)".
QString createTableSql(const TableDef &table, bool postgres)
{
    QStringList cols;
    for (const ColumnDef &c : table.columns)
        cols << c.name + QLatin1Char(' ') + columnTypeSql(c.type, postgres);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table.name + QStringLiteral(" (") +
        cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

namespace {

// The name a "CREATE [UNIQUE] INDEX IF NOT EXISTS name ON ..." statement gives its index.
QString indexName(const QString &statement)
{
    const QString marker = QStringLiteral("EXISTS ");
    // For "CREATE UNIQUE INDEX IF NOT EXISTS ux_khlb_name ON khlb(姓名)", the text after "EXISTS "
    // up to the next space is "ux_khlb_name". A statement without the marker yields an empty name,
    // which matches no existing index, so createSchema runs it.
    const qsizetype at = statement.indexOf(marker);
    return at < 0 ? QString() : statement.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0);
}

// A snapshot of the index names taken once before anything is created. Indexes made later in
// createSchema are not in it.
QStringList existingIndexes(bool postgres)
{
    QStringList names;
    // PostgreSQL is limited to the current schema, so indexes of other schemas with the same name
    // are not counted as present.
    QSqlQuery q = Database::instance().exec(
        postgres ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                 : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Any number, the same in every station: the key of the lock that makes stations opening one
// PostgreSQL database at the same moment set it up one after another.
constexpr qint64 kSchemaLockKey = 0x6c68632d736368; // "lhc-sch"

// Order identifiers are unique, so a resend is found by its identifier alone and two stations can
// never book one order twice. A database written before may hold an identifier twice: it keeps a
// plain index then. True when the unique index was made now.
bool createOrderIdIndex(const QStringList &indexes)
{
    Database &db = Database::instance();
    // An existing unique index means there is nothing to do. Returning false keeps createSchema
    // from refreshing statistics or changing fillfactor on its account.
    if (indexes.contains(kOrderIdIndex, Qt::CaseInsensitive))
        return false;
    bool unique = false;
    {
        // The CREATE runs in its own Transaction. When duplicate IDs make it throw, the DbError is
        // swallowed, the commit is never reached and unique stays false, while the outer
        // transaction of createSchema carries on.
        Transaction savepoint;
        try {
            db.exec(QStringLiteral("CREATE UNIQUE INDEX ") + kOrderIdIndex + QStringLiteral(" ON xzlb(ID)"));
            unique = savepoint.commit();
        } catch (const DbError &) {}
    }
    // With the unique index in place the plain ix_xzlb_id is redundant and is dropped. Otherwise a
    // plain index is ensured so that lookups by ID stay indexed. For example, two rows with one ID
    // make the unique CREATE fail, so a plain index is created if missing and the function returns
    // false.
    if (unique)
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_xzlb_id"));
    else if (!indexes.contains(QStringLiteral("ix_xzlb_id"), Qt::CaseInsensitive))
        db.exec(QStringLiteral("CREATE INDEX ix_xzlb_id ON xzlb(ID)"));
    return unique;
}

// Each table's amount columns, the per-number totals included.
QList<QPair<QString, QStringList>> amountColumns()
{
    // Collects each table's Amount columns from schemaTables and skips tables that have none. For
    // example, xzlb gives [总额], BaoTe gives [金额, 应付回水, 应付赔金, 输赢] and khlb gives [额度].
    QList<QPair<QString, QStringList>> out;
    for (const TableDef &t : schemaTables()) {
        QStringList names;
        for (const ColumnDef &c : t.columns)
            if (c.type == ColumnType::Amount)
                names << c.name;
        if (!names.isEmpty())
            out.append({t.name, names});
    }
    // The totals table is not in schemaTables, so its t01 to t49 are added by hand. Its name comes
    // from kSanMaTotalsTable.
    QStringList totals;
    for (int i = 1; i <= 49; ++i)
        totals << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    out.append({kSanMaTotalsTable, totals});
    return out;
}

// "table.column" (lower case, as PostgreSQL keeps unquoted names) of amount columns not numeric yet.
QSet<QString> columnsToConvert()
{
    // Keys are lower case on both sides because information_schema reports the folded names. For
    // example, xzlb.总额 becomes "xzlb.总额".
    QSet<QString> wanted;
    for (const auto &[table, columns] : amountColumns())
        for (const QString &c : columns)
            wanted.insert(table.toLower() + QLatin1Char('.') + c.toLower());
    QSet<QString> out;
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND data_type <> 'numeric'"));
    // A key is returned only if the column exists and is not numeric yet. An empty set means
    // nothing is left to upgrade.
    while (q.next()) {
        const QString key = q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
        if (wanted.contains(key))
            out.insert(key);
    }
    return out;
}

// Text columns of a PostgreSQL database made before they were created with the "C" collation
// take it now (indexes on them are rebuilt; the rows stay as they are).
void sortTextsByTheirBytes()
{
    // Runs only on PostgreSQL databases that already existed, since new tables are created with
    // the collation from columnTypeSql.
    Database &db = Database::instance();
    for (const TableDef &t : schemaTables()) {
        QStringList columns;
        {
            // The query lives in its own block, so it is finished before the ALTER statements run
            // on the same connection.
            QSqlQuery q = db.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                 "WHERE table_schema = current_schema() AND table_name = ? "
                                                 "AND data_type = 'text' AND COALESCE(collation_name, '') <> 'C'"),
                                  {t.name.toLower()});
            while (q.next())
                columns << q.value(0).toString();
        }
        // A column is altered only if the TableDef also lists it, compared without case because
        // the catalogue holds folded names. Text columns the schema does not describe keep their
        // collation.
        for (const QString &column : columns)
            if (std::any_of(t.columns.begin(), t.columns.end(),
                            [&](const ColumnDef &c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; }))
                db.exec(QStringLiteral("ALTER TABLE ") + t.name + QStringLiteral(" ALTER COLUMN ") + column +
                        QStringLiteral(" TYPE TEXT COLLATE \"C\""));
    }
}

} // namespace

bool upgradeAmountColumns(QString *error)
{
    Database &db = Database::instance();
    // SQLite has nothing to convert and reports success at once.
    if (db.engine() != Engine::Postgres)
        return true;
    try {
        // This first check runs without a transaction or lock, so a database that is already
        // numeric costs one catalogue query.
        if (columnsToConvert().isEmpty())
            return true;
        Transaction tx;
        // The advisory lock lasts until tx ends, so a second station waits here and then finds the
        // work done.
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLockKey});
        const QSet<QString> left = columnsToConvert(); // another station may have done it meanwhile
        // Builds one ALTER per table from the columns still listed in left. For example, a
        // double-precision xzlb.总额 gives "ALTER TABLE xzlb ALTER COLUMN 总额 TYPE NUMERIC".
        for (const auto &[table, columns] : amountColumns()) {
            QStringList changes;
            for (const QString &c : columns)
                if (left.contains(table.toLower() + QLatin1Char('.') + c.toLower()))
                    changes << QStringLiteral("ALTER COLUMN ") + c + QStringLiteral(" TYPE NUMERIC");
            // One statement per table: the table is rewritten once, whatever the number of columns.
            if (!changes.isEmpty())
                db.exec(QStringLiteral("ALTER TABLE ") + table + QLatin1Char(' ') + changes.join(QStringLiteral(", ")));
        }
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool createSchema(QString *error, QString *sqlState)
{
    Database &db = Database::instance();
    const bool postgres = db.engine() == Engine::Postgres;
    try {
        Transaction tx;
        // Held until the transaction ends. What exists is left alone: creating it again (even "IF NOT
        // EXISTS") locks tables that other stations are writing to.
        if (postgres)
            db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLockKey});
        // Existing tables are read once, before anything is created. Names are compared without
        // case because PostgreSQL lists folded names.
        const QStringList tables = db.connection().tables();
        const QStringList indexes = existingIndexes(postgres);
        // Newness depends only on khlb: a database that has other tables but no khlb still gets
        // the default rows.
        const bool fresh = !tables.contains(QStringLiteral("khlb"), Qt::CaseInsensitive);
        // For each table the missing indexes are created even when the table already existed. An
        // index is matched by name alone, so a changed statement under an old name is not applied.
        for (const TableDef &t : schemaTables()) {
            if (!tables.contains(t.name, Qt::CaseInsensitive))
                db.exec(createTableSql(t, postgres));
            for (const QString &ix : t.indexes)
                if (!indexes.contains(indexName(ix), Qt::CaseInsensitive))
                    db.exec(ix);
        }
        if (postgres && !fresh)
            sortTextsByTheirBytes();
        // Runs after the loop, so xzlb and its snapshot-based index check are already in place.
        const bool newIndex = createOrderIdIndex(indexes);
        // The totals and the audit trail come after the tables they depend on.
        createSanMaTotals(postgres);
        createAuditTrail(postgres);
        if (fresh)
            insertDefaultRows();
        // fillfactor applies only to pages written afterwards. It is set on a new database or when
        // the order-ID index was just made, and not on every start.
        if (postgres && (fresh || newIndex)) {
            // Settlement rewrites every bet row in one transaction: with half of each page free the
            // new row versions stay on their page and no index changes (PostgreSQL's HOT updates).
            for (const char *table : {"BaoTe", "Plm"})
                db.exec(QStringLiteral("ALTER TABLE ") + QString::fromLatin1(table) +
                        QStringLiteral(" SET (fillfactor = 50)"));
        }
        // RefreshStatistics swallows its own errors, so a failed ANALYZE never rolls back the
        // schema work.
        if (fresh || newIndex)
            RefreshStatistics();
        // Everything above, lock included, becomes visible or is released only here.
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        if (sqlState)
            *sqlState = e.sqlState();
        return false;
    }
}

} // namespace lhc
