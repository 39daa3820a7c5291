#pragma once

// The figures of the owner's web view as JSON: the same tables, column names and values that
// lhc-cli prints with --json, so that a script reads the page's data as it reads the command line.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QUrlQuery;

namespace lhc {

// Whose figures are shown: the whole book (the keep view, or all clients' or all dealers' lines)
// or one client or dealer.
struct OwnerView {
    QString name;     // one client or dealer; empty for the whole book
    QString level;    // the whole book only: empty (吃码), "玩家" or "上庄"
    bool trbt = true; // "摊入包特"
    bool operator==(const OwnerView &) const = default;
};

// Reads `name`, `level` and `trbt` (on|off; TRBT when absent) of a request. False with the reason
// for a value the view cannot take (an unknown name or level, both a name and a level).
bool parseOwnerView(const QUrlQuery &query, OwnerView *view, QString *error);

// {"号码": [{"号码", "金额"} × 49], "合计": [{"个数", "总额"}]}: lhc-cli exposure --json, or for a name
// that name's own single-number lines.
QJsonObject exposureJson(const OwnerView &view);
// {"风险": [{"号码", "金额", "风险"} × 49], "合计": [{"盈利", "亏损", "风险"}]}: lhc-cli risk --json.
// For one name: what that name's single-number lines alone would win or lose the book (a dealer's
// lines count against it, as in the keep view).
QJsonObject riskJson(const OwnerView &view);
// The whole book: the keep/report figures with everything not yet reported kept ("信息" and "风险" as
// lhc-cli report prints them) and the bundle-special and linked-number totals of both sides with
// their type/item sums ("包特", "平码"). One name: its totals ("合计") and its lines ("包特", "平码").
QJsonObject keepJson(const OwnerView &view);
// The newest `limit` orders above 序号 `since` in entry order, as lhc-cli orders --json lists them.
QJsonArray ordersJson(const OwnerView &view, int since, int limit);
// The 49 numbers with their wave colour and sign: [{"号码", "波色", "生肖"}].
QJsonArray numbersJson();
// {"玩家": [names], "上庄": [names]}.
QJsonObject namesJson();
// One live update: {"exposure", "risk", "keep", "orders"} read from one state of the data.
QJsonObject snapshotJson(const OwnerView &view, int orderLimit);

} // namespace lhc
