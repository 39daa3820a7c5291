/*
 * Turns the owner's chosen view of the book into the JSON tables of the web view. parseOwnerView
 * checks the request's query and fills an OwnerView. The JSON builders read the figures for that
 * view from the store and the exposure code and give their columns the names the page reads.
 * snapshotJson joins four of the builders under one ReadSnapshot, which stays alive until it
 * returns.
 */
#include "web/OwnerFigures.h"

#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "entry/OrderDeletion.h"
#include "exposure/Allocation.h"
#include "exposure/Exposure.h"
#include "exposure/Risk.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QUrlQuery>

namespace lhc {

namespace {

QString queryValue(const QUrlQuery &query, const QString &key)
{
    // FullyDecoded undoes the percent escapes, so a name sent escaped arrives as plain text.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QJsonArray oneRow(const QJsonObject &row)
{
    // Totals are wrapped in a one-element array so that they have the same table shape as the
    // lists of rows.
    return QJsonArray{row};
}

// Whether the name's lines count against the book (a dealer's), as the keep view counts them.
bool isDealer(const QString &name)
{
    // Only the grade kLevelDealer counts; any other grade keeps the lines' sign.
    return GetKhzlByName(name).Grade == kLevelDealer;
}

NumberFigures figuresOf(const OwnerView &view)
{
    // A named view reads only that name's single-number lines. Otherwise the level picks the side,
    // and an empty level means the keep view.
    if (!view.name.isEmpty())
        return LoadNumberFigures(kViewSingle, view.name, view.trbt);
    return LoadNumberFigures(view.level.isEmpty() ? kViewKeep : view.level, {}, view.trbt);
}

RiskTable riskOf(const OwnerView &view)
{
    if (view.name.isEmpty()) {
        // For the whole book the risk table is loaded ready-made and only sorted by number.
        RiskTable table = LoadFxlb(view.level.isEmpty() ? kViewKeep : view.level, view.trbt);
        DbSort(table, QStringLiteral("HM ASC"));
        return table;
    }
    NumberFigures f = LoadNumberFigures(kViewSingle, view.name, view.trbt);
    // A dealer's values and total are negated together before the risk is computed, so that they
    // weigh against the book; an amount of 100 enters as -100. A client's lines stay as they are.
    if (isDealer(view.name)) {
        for (double &v : f.values)
            v = -v;
        f.total = -f.total;
    }
    return computeRisk(kViewSingle, f, riskParams(), QStringLiteral("HM ASC"), false);
}

QJsonObject hintRow(const QString &title, const AllocFigures &f)
{
    return {{QStringLiteral("项目"), title},
            {QStringLiteral("总额"), double(f.total)},
            {QStringLiteral("个数"), f.count},
            {QStringLiteral("最大"), f.largest},
            {QStringLiteral("最小"), f.smallest}};
}

// One side's bundle-special or linked-number total with its sums per type and item.
QJsonObject itemSide(ItemTable table, const QString &level)
{
    // Column 0 of each summary row is the type/item label and column 1 is the amount; the footer
    // passes through unchanged.
    const ItemSummary s = LoadItemSummary(table, level, ItemMode::ByTypeItem);
    QJsonArray rows;
    for (const QVariantList &r : s.rows)
        rows.append(QJsonObject{{QStringLiteral("类型项目"), r.value(0).toString()},
                                {QStringLiteral("金额"), r.value(1).toDouble()}});
    return {{QStringLiteral("合计"), s.footer}, {QStringLiteral("明细"), rows}};
}

QJsonArray nameLines(ItemTable table, const QString &name)
{
    QJsonArray rows;
    // Columns 1 to 3 are type, item and amount; column 0 is not sent.
    for (const QVariantList &r : LoadNameLines(table, name).rows)
        rows.append(QJsonObject{{QStringLiteral("类型"), r.value(1).toString()},
                                {QStringLiteral("项目"), r.value(2).toString()},
                                {QStringLiteral("金额"), r.value(3).toDouble()}});
    return rows;
}

} // namespace

bool parseOwnerView(const QUrlQuery &query, OwnerView *view, QString *error)
{
    // The view is built in a local copy and written to *view only after every check passes, so a
    // failed parse leaves the caller's view untouched.
    OwnerView v;
    v.name = queryValue(query, QStringLiteral("name")).trimmed();
    v.level = queryValue(query, QStringLiteral("level")).trimmed();
    const QString trbt = queryValue(query, QStringLiteral("trbt"));
    // A name and a level together are refused; a name alone means one client or dealer.
    if (!v.name.isEmpty() && !v.level.isEmpty()) {
        *error = QStringLiteral("name 和 level 只能选一种。");
        return false;
    }
    if (!v.level.isEmpty() && v.level != kLevelClient && v.level != kLevelDealer) {
        *error = QStringLiteral("level 只能是 玩家 或 上庄。");
        return false;
    }
    // An absent trbt falls back to the TRBT setting. Only the exact texts on and off are accepted,
    // so ON or 1 is an error.
    if (trbt.isEmpty())
        v.trbt = Settings::instance().flag(Key::TRBT);
    else if (trbt == QStringLiteral("on") || trbt == QStringLiteral("off"))
        v.trbt = trbt == QStringLiteral("on");
    else {
        *error = QStringLiteral("trbt 只能是 on 或 off。");
        return false;
    }
    // The name is checked last: a lookup whose record comes back with an empty Name means no such
    // client or dealer.
    if (!v.name.isEmpty() && GetKhzlByName(v.name).Name.isEmpty()) {
        *error = QStringLiteral("没有这个玩家或上庄。");
        return false;
    }
    *view = v;
    return true;
}

QJsonObject exposureJson(const OwnerView &view)
{
    const NumberFigures f = figuresOf(view);
    QJsonArray numbers;
    // Numbers run from 1 to 49, each with its text and its amount, so the array has 49 rows.
    for (int n = 1; n <= 49; ++n)
        numbers.append(QJsonObject{{QStringLiteral("号码"), numberText(n)}, {QStringLiteral("金额"), f.value(n)}});
    return {{QStringLiteral("号码"), numbers},
            {QStringLiteral("合计"), oneRow({{QStringLiteral("个数"), f.count}, {QStringLiteral("总额"), f.total}})}};
}

QJsonObject riskJson(const OwnerView &view)
{
    const RiskTable table = riskOf(view);
    QJsonArray rows;
    for (const RiskRow &r : table.rows)
        rows.append(QJsonObject{
            {QStringLiteral("号码"), r.HM}, {QStringLiteral("金额"), r.amount}, {QStringLiteral("风险"), r.risk}});
    return {{QStringLiteral("风险"), rows},
            {QStringLiteral("合计"),
             oneRow({{QStringLiteral("盈利"), table.profitCount},
                     {QStringLiteral("亏损"), table.lossCount},
                     {QStringLiteral("风险"), table.smallestRisk}})}};
}

QJsonObject keepJson(const OwnerView &view)
{
    // One name shows only its totals and its lines in both tables; no allocation is computed.
    if (!view.name.isEmpty()) {
        const NameTotal t = LoadNameTotal(view.name);
        return {{QStringLiteral("合计"),
                 oneRow({{QStringLiteral("散码"), t.singles},
                         {QStringLiteral("包特"), t.baote},
                         {QStringLiteral("平码"), t.plm},
                         {QStringLiteral("总额"), t.total}})},
                {QStringLiteral("包特"), nameLines(ItemTable::Baote, view.name)},
                {QStringLiteral("平码"), nameLines(ItemTable::Plm, view.name)}};
    }
    // The book as it stands: whatever has not been reported is kept.
    Allocation a;
    // The order matters. LoadData reads the book, applyUniform with the slider's maximum sets the
    // allocation, and only then are the hints and the risk summary read from that state.
    a.LoadData();
    a.applyUniform(true, a.slider().maximum);
    const AllocHints h = a.loadHintMsg();
    const AllocRiskSummary risk = a.LoadFxlb();
    // The key of the last risk column comes from smallestLabel, so its name follows the summary
    // rather than being fixed.
    return {{QStringLiteral("信息"),
             QJsonArray{hintRow(QStringLiteral("吃码信息"), h.keep), hintRow(QStringLiteral("下注信息"), h.bet),
                        hintRow(QStringLiteral("上报信息"), h.reported)}},
            {QStringLiteral("风险"),
             oneRow({{QStringLiteral("盈利个数"), risk.profitCount},
                     {QStringLiteral("亏损个数"), risk.lossCount},
                     {QStringLiteral("最大赢利"), double(risk.largest)},
                     {risk.smallestLabel(), double(risk.smallest)}})},
            {QStringLiteral("包特"),
             QJsonObject{{kLevelClient, itemSide(ItemTable::Baote, kLevelClient)},
                         {kLevelDealer, itemSide(ItemTable::Baote, kLevelDealer)}}},
            {QStringLiteral("平码"),
             QJsonObject{{kLevelClient, itemSide(ItemTable::Plm, kLevelClient)},
                         {kLevelDealer, itemSide(ItemTable::Plm, kLevelDealer)}}}};
}

QJsonArray ordersJson(const OwnerView &view, int since, int limit)
{
    QJsonArray rows;
    // Only since, limit and the view's name reach the query; level and trbt play no part in the
    // order list.
    for (const OrderHeader &o : LatestOrders(since, limit, view.name))
        rows.append(QJsonObject{{QStringLiteral("序号"), o.serial},
                                {QStringLiteral("时间"), o.time},
                                {QStringLiteral("操作员"), o.operatorName},
                                {QStringLiteral("级别"), o.level},
                                {QStringLiteral("类型"), o.type},
                                {QStringLiteral("姓名"), o.name},
                                {QStringLiteral("来源"), o.source},
                                {QStringLiteral("总额"), o.total},
                                {QStringLiteral("摘要"), o.summary}});
    return rows;
}

QJsonArray numbersJson()
{
    QJsonArray numbers;
    // The sign is looked up through the group named 生肖, using the number's text.
    for (int n = 1; n <= 49; ++n)
        numbers.append(QJsonObject{{QStringLiteral("号码"), numberText(n)},
                                   {QStringLiteral("波色"), WaveOf(n)},
                                   {QStringLiteral("生肖"), GroupOfNumber(numberText(n), QStringLiteral("生肖"))}});
    return numbers;
}

QJsonObject namesJson()
{
    QStringList clients, dealers;
    // Both lists are filled by level, and the JSON keys are the level texts themselves.
    GetKhList(kLevelClient, clients);
    GetKhList(kLevelDealer, dealers);
    return {{kLevelClient, QJsonArray::fromStringList(clients)}, {kLevelDealer, QJsonArray::fromStringList(dealers)}};
}

QJsonObject snapshotJson(const OwnerView &view, int orderLimit)
{
    // The ReadSnapshot lives until the function returns, so the four tables are read within it.
    // since 0 asks for the newest orderLimit orders.
    ReadSnapshot snapshot;
    return {{QStringLiteral("exposure"), exposureJson(view)},
            {QStringLiteral("risk"), riskJson(view)},
            {QStringLiteral("keep"), keepJson(view)},
            {QStringLiteral("orders"), ordersJson(view, 0, orderLimit)}};
}

} // namespace lhc
