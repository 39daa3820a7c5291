#include "settle/Trend.h"

#include "app/Settings.h"
#include "numbers/Groups.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace lhc {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kKey = QStringLiteral("期号");
const QString kSpecial = QStringLiteral("特码");

bool setMessage(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

QStringList numberColumns()
{
    QStringList cols;
    for (int n = 1; n <= 49; ++n)
        cols << QStringLiteral("t") + numberText(n);
    return cols;
}

QStringList regularColumns()
{
    return {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
            QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
}

// The columns of a trend table as the schema defines them.
QStringList tableColumns(const QString &table)
{
    for (const TableDef &t : schemaTables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList cols;
        for (const ColumnDef &c : t.columns)
            cols << c.name;
        return cols;
    }
    return {};
}

// Zst_fx columns that hold hit marks and miss counts: everything after 期号, P1..P6, 特码.
const QStringList &groupTrendColumns()
{
    static const QStringList cols = tableColumns(QStringLiteral("Zst_fx")).mid(8);
    return cols;
}

// The categories whose groups have a column in Zst_fx, in column order.
const QStringList &groupTrendCategories()
{
    static const QStringList categories = [] {
        QStringList out;
        for (const QString &name : trendGroupColumns())
            if (const GroupRow *g = findGroup(name); g && !out.contains(g->category))
                out << g->category;
        return out;
    }();
    return categories;
}

// Attribute columns of Zst_KJJL and the category each comes from.
const QList<QPair<QString, QString>> &drawAttributes()
{
    static const QList<QPair<QString, QString>> attrs = {
        {QStringLiteral("生肖"), QStringLiteral("生肖")},     {QStringLiteral("单双"), QStringLiteral("单双")},
        {QStringLiteral("大小"), QStringLiteral("大小")},     {QStringLiteral("特头"), QStringLiteral("头数")},
        {QStringLiteral("特尾"), QStringLiteral("尾数")},     {QStringLiteral("合单双"), QStringLiteral("合数单双")},
        {QStringLiteral("合大小"), QStringLiteral("合数大小")}, {QStringLiteral("内外围"), QStringLiteral("内外围")},
        {QStringLiteral("家兽"), QStringLiteral("家禽野兽")}, {QStringLiteral("天地肖"), QStringLiteral("天地肖")},
        {QStringLiteral("五行"), QStringLiteral("五行")}};
    return attrs;
}

// The miss count that follows a previous cell: hit marks and texts count as 0.
int nextCount(const QString &previous)
{
    if (previous.endsWith(kTab))
        return 1;
    bool ok = false;
    const int n = previous.toInt(&ok);
    return (ok ? n : 0) + 1;
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The previous period's cells of the given columns; empty texts when it has no row.
QStringList previousRow(const QString &table, const QStringList &columns, const QString &key)
{
    const QString prevKey = QString::number(key.toLongLong() - 1);
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                                QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 期号 = ?"),
                                            {prevKey});
    QStringList cells;
    const bool found = q.next();
    for (int i = 0; i < columns.size(); ++i)
        cells << (found ? q.value(i).toString() : QString());
    return cells;
}

// Replaces the row of a key with the given cells.
void writeRow(const QString &table, const QStringList &columns, const QString &key, const QStringList &cells)
{
    Database &db = Database::instance();
    db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"), {key});
    QVariantList params{key};
    for (const QString &c : cells)
        params << c;
    db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (期号,") + columns.join(QLatin1Char(',')) +
                QStringLiteral(") VALUES (") + placeholders(columns.size() + 1) + QLatin1Char(')'),
            params);
}

void writeNumberTrend(const QString &table, const TrendDraw &draw, const QList<int> &hits)
{
    const QStringList columns = numberColumns();
    const QStringList previous = previousRow(table, columns, draw.key);
    QStringList cells;
    for (int n = 1; n <= 49; ++n)
        cells << (hits.contains(n) ? numberText(n) + kTab : QString::number(nextCount(previous.at(n - 1))));
    writeRow(table, columns, draw.key, cells);
}

QString regularText(int n)
{
    return n > 0 ? numberText(n) : QString();
}

void applyDraw(const TrendDraw &draw)
{
    QList<int> given;
    for (int n : draw.regular)
        if (n > 0)
            given << n;
    writeNumberTrend(QStringLiteral("Zst_TMZST"), draw, {draw.special});
    writeNumberTrend(QStringLiteral("Zst_PMZST"), draw, given + QList<int>{draw.special});

    const QString special = numberText(draw.special);
    QStringList drawCells;
    for (int n : draw.regular)
        drawCells << regularText(n);
    drawCells << special;
    const QStringList drawColumns = regularColumns() << kSpecial;

    QStringList kjjlColumns = drawColumns, kjjlCells = drawCells;
    for (const auto &attr : drawAttributes()) {
        kjjlColumns << attr.first;
        kjjlCells << GroupOfNumber(special, attr.second);
    }
    writeRow(QStringLiteral("Zst_KJJL"), kjjlColumns, draw.key, kjjlCells);

    const QStringList &groupColumns = groupTrendColumns();
    QStringList groupCells;
    for (int i = 0; i < groupColumns.size(); ++i)
        groupCells << QString();
    auto mark = [&](const QString &column, const QString &value) {
        const qsizetype i = groupColumns.indexOf(column);
        if (i >= 0)
            groupCells[i] = value;
    };
    const QString sign = QStringLiteral("生肖");
    mark(GroupOfNumber(special, sign), GroupOfNumber(special, sign));
    for (int n : given + QList<int>{draw.special}) {
        const QString z = GroupOfNumber(numberText(n), sign);
        mark(QStringLiteral("P") + z, z);
    }
    for (const QString &category : groupTrendCategories()) {
        const QString group = GroupOfNumber(special, category);
        if (!group.isEmpty())
            mark(group, group);
    }
    const QStringList previous = previousRow(QStringLiteral("Zst_fx"), groupColumns, draw.key);
    for (int i = 0; i < groupCells.size(); ++i)
        if (groupCells.at(i).isEmpty())
            groupCells[i] = QString::number(nextCount(previous.at(i)));
    writeRow(QStringLiteral("Zst_fx"), drawColumns + groupColumns, draw.key, drawCells + groupCells);
}

const QStringList kTrendTables = {QStringLiteral("Zst_fx"), QStringLiteral("Zst_TMZST"), QStringLiteral("Zst_PMZST"),
                                  QStringLiteral("Zst_KJJL")};

struct ViewDef {
    QString table;
    QStringList columns;
    QStringList titles;
};

ViewDef viewDef(int view)
{
    const QStringList zodiac = groupsOfCategory(QStringLiteral("生肖"));
    auto groups = [](const QStringList &categories) {
        QStringList out;
        for (const QString &c : categories)
            out += groupsOfCategory(c);
        return out;
    };
    auto groupView = [&](const QStringList &categories) {
        const QStringList cols = QStringList{kKey, kSpecial} + groups(categories);
        return ViewDef{QStringLiteral("Zst_fx"), cols, cols};
    };
    switch (view) {
    case 0: {
        const QStringList cols = tableColumns(QStringLiteral("Zst_KJJL"));
        return {QStringLiteral("Zst_KJJL"), cols, cols};
    }
    case 1:
    case 2: {
        QStringList titles{kKey};
        for (int n = 1; n <= 49; ++n)
            titles << numberText(n);
        return {view == 1 ? QStringLiteral("Zst_TMZST") : QStringLiteral("Zst_PMZST"), QStringList{kKey} + numberColumns(),
                titles};
    }
    case 3: {
        const QStringList cols = QStringList{kKey, kSpecial} + zodiac;
        return {QStringLiteral("Zst_fx"), cols, cols};
    }
    case 4: {
        QStringList cols = QStringList{kKey} + regularColumns() + QStringList{kSpecial};
        QStringList titles = cols;
        for (const QString &z : zodiac) {
            cols << QStringLiteral("P") + z;
            titles << z;
        }
        return {QStringLiteral("Zst_fx"), cols, titles};
    }
    case 5:
        return groupView({QStringLiteral("大小"), QStringLiteral("单双"), QStringLiteral("大小单双")});
    case 6:
        return groupView({QStringLiteral("头数")});
    case 7:
        return groupView({QStringLiteral("尾数")});
    case 8:
        return groupView({QStringLiteral("波段"), QStringLiteral("波段单双"), QStringLiteral("波段大小"),
                          QStringLiteral("波段单双大小")});
    case 9:
        return groupView({QStringLiteral("合数单双"), QStringLiteral("合数大小"), QStringLiteral("合数单双单双"),
                          QStringLiteral("合数单双大小")});
    case 10:
        return groupView({QStringLiteral("内外围"), QStringLiteral("内外围大小"), QStringLiteral("内外围单双"),
                          QStringLiteral("内外围大小单双")});
    case 11:
        return groupView({QStringLiteral("家禽野兽"), QStringLiteral("家禽野兽大小"), QStringLiteral("家禽野兽单双"),
                          QStringLiteral("家禽野兽大小单双")});
    case 12:
        return groupView({QStringLiteral("五行")});
    default:
        return {};
    }
}

// The rows of the given columns of a table over a range, sorted by 期号.
QList<QStringList> selectRange(const QString &table, const QStringList &columns, const TrendRange &range)
{
    QString where;
    QVariantList params;
    switch (range.kind) {
    case TrendRange::All:
        break;
    case TrendRange::Last: {
        const QStringList keys = periodKeys();
        if (range.last < 1 || keys.isEmpty())
            return {};
        where = QStringLiteral(" WHERE 期号 >= ?");
        params << QString::number(keys.last().toLongLong() - range.last + 1);
        break;
    }
    case TrendRange::FromTo:
        where = QStringLiteral(" WHERE 期号 >= ? AND 期号 <= ?");
        params << range.from << range.to;
        break;
    case TrendRange::Year:
        where = QStringLiteral(" WHERE 期号 LIKE ?");
        params << QString(range.year + QLatin1Char('%'));
        break;
    }
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table +
                              where + QStringLiteral(" ORDER BY 期号"),
                          params);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

bool isCount(const QString &cell)
{
    bool ok = false;
    cell.toInt(&ok);
    return ok;
}

} // namespace

QString periodKey(int year, int period)
{
    return QString::number(year) + QStringLiteral("%1").arg(period, 3, 10, QLatin1Char('0'));
}

DrawCheck checkDraw(const TrendDraw &draw)
{
    if (draw.special < 1 || draw.special > 49)
        return {false, QStringLiteral("无效的特码，请重输。"), true, 6};
    for (int i = 0; i < 6; ++i)
        if (draw.regular[i] < 0 || draw.regular[i] >= 50)
            return {false, QStringLiteral("无效的平码%1，请重输。").arg(i + 1), false, i};
    return {};
}

bool addDraw(const TrendDraw &draw, QString *message)
{
    const DrawCheck check = checkDraw(draw);
    if (!check.ok)
        return setMessage(message, check.message);
    return runTransaction([&] {
        applyDraw(draw);
    }, message);
}

bool deleteDraw(const QString &key, QString *message)
{
    return runTransaction([&] {
        for (const QString &table : kTrendTables)
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"), {key});
    }, message);
}

bool clearDraws(QString *message)
{
    return runTransaction([&] {
        for (const QString &table : kTrendTables)
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table);
    }, message);
}

QStringList periodKeys()
{
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 期号 FROM Zst_KJJL ORDER BY 期号"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

QStringList trendViewNames()
{
    return {QStringLiteral("开奖记录"), QStringLiteral("特码走势图"), QStringLiteral("走势图(含平码)"),
            QStringLiteral("生肖"),     QStringLiteral("生肖(含平码)"), QStringLiteral("单双大小"),
            QStringLiteral("头数"),     QStringLiteral("尾数"),       QStringLiteral("波段"),
            QStringLiteral("合数"),     QStringLiteral("内外围"),     QStringLiteral("家禽野兽"),
            QStringLiteral("五行")};
}

int trendViewIndex(const QString &nameOrIndex)
{
    const QStringList names = trendViewNames();
    bool ok = false;
    const int index = nameOrIndex.toInt(&ok);
    if (ok)
        return index >= 0 && index < names.size() ? index : -1;
    return static_cast<int>(names.indexOf(nameOrIndex));
}

TrendTable loadTrendView(int view, const TrendRange &range)
{
    const ViewDef def = viewDef(view);
    if (def.table.isEmpty())
        return {};
    return {def.titles, selectRange(def.table, def.columns, range)};
}

QList<HitCount> CxCs(int view, const TrendRange &range)
{
    QList<HitCount> counts;
    if (view >= 0 && view <= 2) {
        const QString table = view == 1 ? QStringLiteral("Zst_TMZST") : QStringLiteral("Zst_PMZST");
        const QList<QStringList> rows = selectRange(table, numberColumns(), range);
        for (int n = 1; n <= 49; ++n) {
            const int hits = static_cast<int>(std::count_if(rows.begin(), rows.end(), [n](const QStringList &row) {
                return row.at(n - 1).endsWith(kTab);
            }));
            counts.append({numberText(n), hits});
        }
    } else {
        const ViewDef def = viewDef(view);
        if (def.table.isEmpty())
            return {};
        const QList<QStringList> rows = selectRange(def.table, def.columns, range);
        const int first = view == 4 ? 8 : 2;
        for (int c = first; c < def.columns.size(); ++c) {
            const int hits = static_cast<int>(std::count_if(rows.begin(), rows.end(), [c](const QStringList &row) {
                return !row.at(c).isEmpty() && !isCount(row.at(c));
            }));
            counts.append({def.titles.at(c), hits});
        }
    }
    std::stable_sort(counts.begin(), counts.end(), [](const HitCount &a, const HitCount &b) { return a.count > b.count; });
    return counts;
}

QString trendHint(int view, const QString &title, const QString &cell)
{
    const QString name = view == 0 ? cell : view >= 3 ? title : QString();
    const GroupRow *group = name.isEmpty() ? nullptr : findGroup(name);
    return group ? name + QStringLiteral("：") + group->numbersText() : QString();
}

QList<TrendDraw> parseDrawList(const QString &text, QString *error)
{
    QList<TrendDraw> draws;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        bool ok = line.size() >= 21;
        for (int c = 0; ok && c < 21; ++c)
            ok = line.at(c).isDigit() && line.at(c).unicode() < 128;
        TrendDraw draw;
        if (ok) {
            draw.key = line.left(7);
            for (int p = 0; p < 6; ++p)
                draw.regular[p] = line.mid(7 + 2 * p, 2).toInt();
            draw.special = line.mid(19, 2).toInt();
            ok = checkDraw(draw).ok || draw.special == 0;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("第%1行不是有效的开奖记录：").arg(i + 1) + line;
            break;
        }
        if (draw.special > 0) // a draw whose special number is not out yet is not recorded
            draws << draw;
    }
    return draws;
}

int importDrawList(const QString &text, QString *message)
{
    QString error;
    const QList<TrendDraw> draws = parseDrawList(text, &error);
    try {
        Transaction tx;
        for (const TrendDraw &d : draws)
            applyDraw(d);
        QString commitError;
        if (!tx.commit(&commitError)) {
            setMessage(message, commitError);
            return 0;
        }
    } catch (const DbError &e) {
        setMessage(message, e.message());
        return 0;
    }
    if (!error.isEmpty())
        setMessage(message, error);
    return static_cast<int>(draws.size());
}

bool fetchDrawList(const QString &url, QString *text, QString *message, int timeoutMs)
{
    const QUrl address(url.trimmed());
    if (url.trimmed().isEmpty() || !address.isValid())
        return setMessage(message, QStringLiteral("没有设置开奖记录的下载地址。"));
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard; // also bounds a connection that never answers
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString error = reply->errorString();
    if (failed)
        return setMessage(message, error);
    if (body.trimmed().isEmpty())
        return setMessage(message, QStringLiteral("没有下载到开奖记录。"));
    if (text)
        *text = QString::fromUtf8(body);
    return true;
}

QString drawListUrl()
{
    return Settings::instance().text(Key::DRAWLISTURL);
}

} // namespace lhc
