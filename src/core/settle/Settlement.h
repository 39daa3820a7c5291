#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace lhc {

// One draw as settlement uses it: every part padded (period to 3 digits, numbers to 2).
struct DrawNumbers {
    QString year;
    QString period;
    QStringList regular; // the six regular numbers
    QString special;

    // Year followed by the padded period, e.g. "2016005".
    QString periodKey() const { return year + period; }
    // "01-02-03-04-05-06 特:07", the draw text of the bills.
    QString billText() const;
    // The nine comma-separated fields kept as KJHM.
    QString kjhmText() const;
};

// The outcome of checking the typed draw. `field` names what to focus: 0 the special number,
// 1..6 a regular number, -1 the period or year.
struct DrawCheck {
    bool ok = false;
    QString message;
    int field = -1;
    DrawNumbers draw;
};

// Pads the typed texts and checks them: the special number 1..49, each regular number below 50
// (zero and repeated numbers are accepted). Empty or non-numeric texts are refused before anything is written.
DrawCheck CheckDraw(const QString &year, const QString &period, const QStringList &regular, const QString &special);

// The draw kept as KJHM (fields as stored; empty parts when nothing was kept).
DrawNumbers LastDraw();

// The ORDER BY terms that list BaoTe or Plm rows (table alias `alias`) in entry order: by their
// order's sequence number (the time has whole seconds and the order identifier is random), the
// rows of one order by their items.
QString betEntryOrder(const QString &alias);

// Columns of the result table after 姓名, in order.
enum ResultField {
    SmTotal,
    SmHit,
    SmRebate,
    SmResult,
    BtTotal,
    BtHit,
    BtRebate,
    BtResult,
    PmTotal,
    PmHit,
    PmRebate,
    PmResult,
    AllStake,
    AllResult,
    ResultFieldCount
};

// 姓名 and the 14 field names, as the result table titles them.
const QStringList &resultFieldNames();

struct ResultRow {
    enum class Kind { Client, Dealer, ClientTotal, DealerTotal, Own };
    Kind kind = Kind::Client;
    QString name; // the person's full name, or "玩家统计", "上庄统计", "自己输赢"
    std::array<double, ResultFieldCount> values{};
    double unroundedResult = 0; // 散码输赢 + 包特输赢 + 平码输赢 before rounding to a whole number

    bool isPerson() const { return kind == Kind::Client || kind == Kind::Dealer; }
    // "玩家" for client rows, "上庄" for dealer rows, empty for the summary rows.
    QString level() const;
};

struct SettleResult {
    bool ok = false;
    bool cancelled = false;
    QString message; // why settling failed
    DrawNumbers draw;
    QList<ResultRow> rows;
};

// A result value as the table shows it: empty for 0, else the shortest decimal form.
QString resultCellText(double value);

// Reports the rows settled so far of all rows (now and then, from the settling thread); returning
// false cancels the settlement.
using SettleProgress = std::function<bool(qint64 done, qint64 total)>;

// Settles every BaoTe and Plm row against the draw in one transaction, stores the draw as KJHM
// and builds the result table. On a database failure or a cancel nothing of the settlement is written.
SettleResult Settle(const DrawNumbers &draw, const SettleProgress &progress = {});

// Posting the result table to the history bills. `askReplace` gets the question for a person who
// already has a bill of this period and answers Yes (true) or No. On Yes the bill is replaced by
// the new result, or removed when the new result is 0.
struct PostBillsResult {
    bool ok = false;
    // "过帐成功。", "部份或全部过帐失败。" or "请先计算盈亏。"; when bills were kept because the
    // operator declined to replace them, the message says how many, and that nothing was posted
    // when nothing else was.
    QString message;
    int inserted = 0;
    int replaced = 0;
    int removed = 0;
    int declined = 0; // existing bills left as they were
};
using ReplaceQuestion = std::function<bool(const QString &question)>;
PostBillsResult PostToBills(const SettleResult &result, const ReplaceQuestion &askReplace);

// The people of the result table who already have a bill of its period (those posting asks about).
QStringList BillsToReplace(const SettleResult &result);

// The settled rows of one person for the detail lists, in entry order; an empty name gives
// everybody's rows, person by person.
struct DetailRow {
    QString name;
    QString method, item;
    double amount = 0, rebatePercent = 0, rebate = 0, odds = 0, payout = 0, result = 0;
    bool won = false;
    bool tied = false; // bundle-special rows only
    QString winType;   // regular-number rows only
};
QList<DetailRow> BaoteDetails(const QString &name);
QList<DetailRow> PlmDetails(const QString &name);

} // namespace lhc
