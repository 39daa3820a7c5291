/*
 * Computes, for each of the 49 numbers, what the book keeps if that number comes up. The risk is
 * the booked total, less the rebate, less the number's amount times the odds, rounded to whole
 * units. computeRisk counts profitable and losing numbers, tracks the smallest risk and picks
 * colours. DbSort then orders the rows by the saved FXSORT setting. Clicking a column title works
 * out the next order, saves it to FXSORT and sorts again.
 */
#include "exposure/Risk.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "numbers/Groups.h"

#include <algorithm>

namespace lhc {

namespace {

// Rounds to a whole number, halves away from zero.
double whole(double value)
{
    return roundDecimal(value, 0, Rounding::HalfAwayFromZero);
}

// Falls back to the setting's default when the stored text is not a number.
double settingNumber(Key key)
{
    bool ok = false;
    const double v = Settings::instance().text(key).trimmed().toDouble(&ok);
    return ok ? v : Settings::defaultValue(key).toDouble();
}

const QString kHM = QStringLiteral("HM");
const QString kAmount = QStringLiteral("金额");
const QString kRisk = QStringLiteral("风险");

} // namespace

RiskParams riskParams()
{
    return {settingNumber(Key::FXPGPL), settingNumber(Key::FXPGHS)};
}

// Example: total 1000 at a 10% rebate gives u = 100. A number with 20 booked at odds 40 gives 800
// + 100 - 1000 = -100, so the risk is 100, a profit. With 30 booked it gives 300, so the risk is
// -300.
double riskOf(double value, double total, const RiskParams &params)
{
    const double u = whole(params.rebatePercent / 100.0 * total);
    return 0.0 - whole(value * params.odds + u - total); // 0.0 - x: never a negative zero
}

QString RiskSort::text() const
{
    return column + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// An empty text or an unknown column gives a default RiskSort. Only a second word equal to DESC,
// in any case, sorts descending.
RiskSort parseRiskSort(const QString &fxsort)
{
    const QStringList words = fxsort.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    RiskSort s;
    if (words.isEmpty() || (words[0] != kHM && words[0] != kAmount && words[0] != kRisk))
        return s;
    s.column = words[0];
    s.descending = words.size() > 1 && words[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
    return s;
}

QString RiskTable::profitText() const
{
    return QString::number(profitCount);
}

QString RiskTable::lossText() const
{
    return QString::number(lossCount);
}

QString RiskTable::smallestRiskText() const
{
    return formatAmount(smallestRisk);
}

// A linear search by number text. The pointer refers into `rows` and is only valid until the rows
// change.
const RiskRow *RiskTable::rowOf(int number) const
{
    const QString hm = numberText(number);
    for (const RiskRow &r : rows)
        if (r.HM == hm)
            return &r;
    return nullptr;
}

RiskTable computeRisk(const QString &view, const NumberFigures &figures, const RiskParams &params,
                      const QString &fxsort, bool lossColouring)
{
    RiskTable t;
    t.view = view;
    t.total = figures.total;
    t.rebate = whole(params.rebatePercent / 100.0 * t.total);
    // Starts above any real risk so the first row's risk replaces it.
    t.smallestRisk = 9999999999.9;
    t.rows.reserve(49);
    for (int n = 1; n <= 49; ++n) {
        RiskRow r;
        r.HM = numberText(n);
        r.amount = figures.value(n);
        r.risk = riskOf(r.amount, t.total, params);
        t.smallestRisk = std::min(t.smallestRisk, r.risk);
        // A risk of exactly zero counts as neither profit nor loss.
        if (r.risk > 0)
            ++t.profitCount;
        else if (r.risk < 0)
            ++t.lossCount;
        // keepColours follow number order 1 to 49; they are appended before DbSort reorders the
        // rows.
        if (lossColouring)
            t.keepColours << (r.risk < 0 ? TextColour::Loss : TextColour::Normal);
        t.rows << r;
    }
    DbSort(t, fxsort);
    return t;
}

RiskTable LoadFxlb(const QString &view, bool trbt)
{
    const Settings &s = Settings::instance();
    return computeRisk(view, LoadNumberFigures(view, QString(), trbt), riskParams(), s.text(Key::FXSORT),
                       s.flag(Key::KSCOLOR));
}

RiskTable LoadFxlb(const QString &view)
{
    return LoadFxlb(view, Settings::instance().flag(Key::TRBT));
}

// Stable sort: rows with equal amounts or risks fall back to ascending HM. ID is renumbered from 1
// in the new order.
void DbSort(RiskTable &table, const QString &fxsort)
{
    table.sort = parseRiskSort(fxsort);
    const RiskSort sort = table.sort;
    std::stable_sort(table.rows.begin(), table.rows.end(), [&sort](const RiskRow &a, const RiskRow &b) {
        if (sort.column == kAmount && a.amount != b.amount)
            return sort.descending ? a.amount > b.amount : a.amount < b.amount;
        if (sort.column == kRisk && a.risk != b.risk)
            return sort.descending ? a.risk > b.risk : a.risk < b.risk;
        if (sort.column == kHM && sort.descending)
            return a.HM > b.HM;
        return a.HM < b.HM;
    });
    for (int i = 0; i < table.rows.size(); ++i)
        table.rows[i].ID = i + 1;
}

// The same column, currently descending, turns ascending; any other click sorts descending. For
// example, "金额 DESC" clicked on 金额 gives "金额 ASC", and "金额 ASC" clicked on 风险 gives "风险 DESC".
QString nextRiskSort(const QString &fxsort, const QString &title)
{
    const RiskSort current = parseRiskSort(fxsort);
    RiskSort next;
    next.column = title;
    next.descending = !(current.column == title && current.descending);
    return next.text();
}

// Starts from the table's own sort, not from the setting, saves the new order and then sorts.
QString ClickRiskTitle(RiskTable &table, const QString &title)
{
    const QString order = nextRiskSort(table.sort.text(), title);
    Settings::instance().set(Key::FXSORT, order);
    DbSort(table, order);
    return order;
}

QString riskCellText(const RiskRow &row, RiskColumn column)
{
    switch (column) {
    case RiskColumn::HM:
        return row.HM;
    case RiskColumn::Amount:
        return formatAmount(row.amount);
    case RiskColumn::Risk:
        return formatAmount(row.risk);
    case RiskColumn::ID:
        return QString::number(row.ID);
    }
    return {};
}

// Later rules override earlier ones: wave colour first, then normal text for the ID column, then
// hidden for a cell reading exactly "0". The current row finally gets white text on the highlight.
RiskCellStyle riskCellStyle(const RiskRow &row, RiskColumn column, bool currentRow)
{
    RiskCellStyle style;
    style.text = waveColour(row.HM.toInt());
    if (column == RiskColumn::ID)
        style.text = TextColour::Normal;
    if (riskCellText(row, column) == QStringLiteral("0"))
        style.text = TextColour::Hidden;
    if (currentRow) {
        style.background = Background::Highlight;
        style.text = TextColour::White;
    }
    return style;
}

} // namespace lhc
