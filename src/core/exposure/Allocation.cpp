/*
 * Builds the keep/report table for the 49 numbers, scores its risk and searches for a uniform keep
 * that caps the loss. LoadData reads the clients' and dealers' totals, can take reported
 * bundle-special spreads off the dealers' lines, and hands both lists to load, which fills the
 * rows and the slider. WriteCmsb and applyUniform then set each row's keep and report in memory
 * from a target amount. LoadFxlb, loadHintMsg, sorted and keepItems only read the rows.
 * MaxLossSearch calls applyUniform and LoadFxlb again and again on one shared Allocation, so the
 * rows end up at the last position it tried.
 */
#include "exposure/Allocation.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace lhc {

int roundAwayWhole(double value)
{
    return static_cast<int>(roundDecimal(value, 0, Rounding::HalfAwayFromZero));
}

// Rounds to cents half away from zero, then to a whole number with ties going to the even side:
// 2.5 gives 2 and 3.5 gives 4.
int roundTwoThenEven(double value)
{
    return static_cast<int>(roundDecimal(roundDecimal(value, 2, Rounding::HalfAwayFromZero), 0, Rounding::HalfToEven));
}

namespace {

double itemValue(const QString &item)
{
    // Takes the text after the first "="; a line without "=" yields an empty string and so 0.
    return item.section(QLatin1Char('='), 1).trimmed().toDouble();
}

// A bundle-special bet reaches a report batch only when it is not spread into the clients'
// single-number stake; the dealer's spread of it must then not count as reported on the
// numbers either, or numbers nobody staked on would show a negative keep.
void withoutReportedBundleSpreads(QStringList &dealers)
{
    QStringList sums;
    // Builds SUM(t…) for each number in order, so column n-1 of the single result row holds the
    // spread on number n.
    for (int n = 1; n <= 49; ++n)
        sums << QStringLiteral("SUM(t") + numberText(n) + QLatin1Char(')');
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + sums.join(QLatin1Char(',')) +
                          QStringLiteral(" FROM SanMa WHERE 姓名 IN (SELECT 上庄姓名 FROM Ysbsj) AND 级别 = '上庄' "
                                         "AND 备注 = '包特摊入' AND COALESCE(上报单号, '') <> ''"));
    if (!q.next())
        return;
    for (QString &line : dealers) {
        const int n = numberOf(line.section(QLatin1Char('='), 0, 0));
        // Lines whose key is not a number are left unchanged.
        if (n < 1)
            continue;
        const double spread = q.value(n - 1).toDouble();
        if (spread != 0)
            line = numberText(n) + QLatin1Char('=') + formatAmount(RoundAmount(itemValue(line) - spread));
    }
}

int floorHalf(int sum)
{
    // Uses floor rather than integer division so odd negative sums round down: 7 gives 3 and -3
    // gives -2.
    return static_cast<int>(std::floor(sum / 2.0));
}

} // namespace

QString AllocRiskSummary::smallestLabel() const
{
    return isLoss() ? QStringLiteral("最大亏损") : QStringLiteral("绝对利润");
}

Allocation::Allocation()
    : m_odds(Settings::instance().integer(Key::FXPGPL)), m_rebate(Settings::instance().integer(Key::FXPGHS))
{
    // Starts from empty lists so all 49 rows exist, with zero amounts, before LoadData runs.
    load({}, {});
}

void Allocation::setRiskSettings(int odds, int rebatePercent)
{
    m_odds = odds;
    m_rebate = rebatePercent;
}

QString Allocation::allNumbers()
{
    QStringList all;
    for (int n = 1; n <= 49; ++n)
        all << numberText(n);
    return all.join(QLatin1Char(','));
}

void Allocation::LoadData()
{
    // The settings may have changed since the last showing.
    setRiskSettings(Settings::instance().integer(Key::FXPGPL), Settings::instance().integer(Key::FXPGHS));
    QStringList clients, dealers;
    QString summary;
    const bool trbt = Settings::instance().flag(Key::TRBT);
    GetSmhz(QStringLiteral("包特选项"), QString(), clients, summary);
    GetSmhz(kViewDealer, QString(), trbt, dealers, summary);
    // The reported bundle spreads come off the dealers' lines only when TRBT is set.
    if (trbt)
        withoutReportedBundleSpreads(dealers);
    load(clients, dealers);
}

void Allocation::show(bool keepMode)
{
    LoadData();
    // Applies the position load suggested, so each showing resets every row's keep and report.
    applyUniform(keepMode, m_slider.position);
}

void Allocation::load(QStringList clients, QStringList dealers)
{
    // Rows pair clients[i] with dealers[i] by position, not by key, so both lists must hold the
    // same numbers in the same order after sorting. Rows past the end of a list get 0, and past
    // the end of the clients' list they also take the number text from the position.
    SortByNumber(clients);
    SortByNumber(dealers);
    m_rows.clear();
    int largest = 0;
    int smallest = 999999999;
    for (int i = 0; i < 49; ++i) {
        const QString nn = i < clients.size() ? clients[i].section(QLatin1Char('='), 0, 0).trimmed()
                                              : numberText(i + 1);
        AllocRow row;
        row.number = nn + GroupOfNumber(nn, QStringLiteral("生肖"));
        row.bet = i < clients.size() ? roundAwayWhole(itemValue(clients[i])) : 0;
        row.reported = i < dealers.size() ? roundAwayWhole(itemValue(dealers[i])) : 0;
        m_rows << row;
        // largest starts at 0, so the slider maximum is never negative. smallest starts high so
        // the first row replaces it, and it may end up negative.
        largest = std::max(largest, row.remaining());
        smallest = std::min(smallest, row.remaining());
    }

    m_slider = AllocSlider();
    m_slider.maximum = largest;
    // Each caption is that tenth of largest, rounded half to even. With largest 1234, 10% is
    // 123.4, which becomes 123, and 50% gives 617.
    auto share = [largest](int percent) {
        return static_cast<int>(roundDecimal(static_cast<double>(largest) * percent / 100.0, 0, Rounding::HalfToEven));
    };
    m_slider.tickSpacing = share(10);
    m_slider.captions << QStringLiteral("0");
    for (int k = 10; k <= 90; k += 10)
        m_slider.captions << QString::number(share(k));
    m_slider.captions << QString::number(largest);
    m_slider.suggested = smallest;
    // A negative suggestion such as -50 puts the slider at 0, while the hint still shows -50.
    m_slider.position = std::clamp(smallest, 0, largest);
}

// Whatever the branch, keep + report equals remaining. In keep mode the target caps the keep:
// remaining 300 with target 100 keeps 100 and reports 200, while remaining 80 keeps 80 and reports
// 0. In report mode the target caps the report: remaining 300 with target 100 reports 100 and
// keeps 200. A smaller non-negative remaining is reported in full, and a negative remaining is
// kept with a report of 0.
void Allocation::applyTarget(AllocRow &row, bool keepMode, int target)
{
    const int p = row.remaining();
    if (keepMode) {
        if (p < target) {
            row.keep = p;
            row.report = 0;
        } else {
            row.keep = target;
            row.report = p - target;
        }
    } else if (p >= target) {
        row.report = target;
        row.keep = p - target;
    } else if (p < 0) {
        row.report = 0;
        row.keep = p;
    } else {
        row.report = p;
        row.keep = 0;
    }
}

void Allocation::WriteCmsb(bool keepMode, const QString &numbers, AllocMode mode, int amount)
{
    const QStringList items = numbers.split(QLatin1Char(','));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        // In Listed mode the key is the text before "=". In the other modes it is the whole item.
        const QString key = mode == AllocMode::Listed ? item.section(QLatin1Char('='), 0, 0).trimmed() : item;
        if (key.isEmpty())
            continue;
        // A row matches when its number starts with the key, so "09" finds "09鼠". A shorter key
        // takes the first row that begins with it.
        auto it = std::find_if(m_rows.begin(), m_rows.end(),
                               [&](const AllocRow &r) { return r.number.startsWith(key); });
        if (it == m_rows.end())
            continue;
        int target = amount;
        // Percent example: remaining 250 at 30% gives 75, and remaining 255 at 50% gives 127.5,
        // which rounds to the even 128.
        if (mode == AllocMode::Percent)
            target = roundTwoThenEven(static_cast<double>(it->remaining()) * amount / 100.0);
        else if (mode == AllocMode::Listed)
            target = roundAwayWhole(item.section(QLatin1Char('='), 1).trimmed().toDouble()); // 150.5 from the keep view
        applyTarget(*it, keepMode, target);
    }
}

void Allocation::applyUniform(bool keepMode, int amount)
{
    WriteCmsb(keepMode, allNumbers(), AllocMode::Fixed, amount);
}

bool Allocation::editRow(const QString &number, int keep, int report, int rememberedKeep, int rememberedReport)
{
    // If keep changed, report is worked out from it and keep is capped at remaining; any typed
    // report is overwritten. Only when keep is unchanged does a changed report set keep. With
    // remaining 200 and remembered 50/150: keep 80 gives 80/120, keep 250 gives 200/0, and report
    // 30 alone gives 170/30. When neither changed, the values are stored as given.
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const AllocRow &r) { return r.number == number; });
    if (it == m_rows.end())
        return false;
    const int remaining = it->remaining();
    if (keep != rememberedKeep) {
        if (keep > remaining) {
            keep = remaining;
            report = 0;
        } else {
            report = remaining - keep;
        }
    }
    if (report != rememberedReport)
        keep = remaining - report;
    it->keep = keep;
    it->report = report;
    return true;
}

const AllocRow *Allocation::row(const QString &numberText) const
{
    for (const AllocRow &r : m_rows)
        if (r.numberText() == numberText)
            return &r;
    return nullptr;
}

QString Allocation::percentText(int position) const
{
    // Worked value: position 250 of maximum 1000 gives 25.
    if (position < 1 || m_slider.maximum < 1)
        return QStringLiteral("0%");
    const double percent = roundDecimal(static_cast<double>(position) / m_slider.maximum * 100.0, 2);
    return formatAmount(percent) + QLatin1Char('%');
}

AllocRiskSummary Allocation::LoadFxlb() const
{
    AllocRiskSummary s;
    qint64 k = 0;
    for (const AllocRow &r : m_rows)
        k += r.keep;
    // Risk for a number = total keep − odds × its keep − rebate on the total keep. Total 10000,
    // odds 42, rebate 10% and a keep of 300 give 10000 − 12600 − 1000 = −3600.
    const qint64 rebate = roundTwoThenEven(static_cast<double>(m_rebate * k) / 100.0);
    qint64 smallest = 999999999;
    qint64 largest = -999999999;
    for (const AllocRow &r : m_rows) {
        AllocRisk risk;
        risk.HM = r.numberText();
        risk.amount = r.keep;
        risk.risk = k - static_cast<qint64>(m_odds) * r.keep - rebate;
        smallest = std::min(smallest, risk.risk);
        largest = std::max(largest, risk.risk);
        if (risk.risk < 0)
            ++s.lossCount;
        else if (risk.risk > 0)
            ++s.profitCount;
        s.rows << risk;
    }
    s.smallest = smallest;
    s.largest = largest;
    // The list comes back sorted by risk, ascending, so the worst number comes first and IDs run
    // from 1 in that order.
    sortRisk(s.rows, AllocRiskColumn::Risk, true);
    return s;
}

void sortRisk(QList<AllocRisk> &rows, AllocRiskColumn column, bool ascending)
{
    auto key = [column](const AllocRisk &r) -> qint64 { return column == AllocRiskColumn::Amount ? r.amount : r.risk; };
    // When sorting by Amount or Risk, equal keys fall back to HM ascending; HM runs descending
    // only when HM itself is the column.
    std::stable_sort(rows.begin(), rows.end(), [&](const AllocRisk &a, const AllocRisk &b) {
        if (column != AllocRiskColumn::HM && key(a) != key(b))
            return ascending ? key(a) < key(b) : key(a) > key(b);
        if (column == AllocRiskColumn::HM && !ascending)
            return a.HM > b.HM;
        return a.HM < b.HM;
    });
    for (int i = 0; i < rows.size(); ++i)
        rows[i].ID = i + 1;
}

AllocHints Allocation::loadHintMsg() const
{
    AllocHints h;
    auto add = [](AllocFigures &f, int value) {
        f.total += value;
        if (value > 0)
            ++f.count;
        f.largest = std::max(f.largest, value);
        f.smallest = std::min(f.smallest, value);
    };
    for (const AllocRow &r : m_rows) {
        add(h.keep, r.keep);
        add(h.bet, r.bet);
        // Reported figures add the proposed report to the amount already reported. Count takes
        // only values above 0.
        add(h.reported, r.report + r.reported);
    }
    return h;
}

QList<AllocRow> Allocation::sorted(AllocColumn column, bool descending) const
{
    QList<AllocRow> rows = m_rows;
    auto key = [column](const AllocRow &r) -> int {
        switch (column) {
        case AllocColumn::Bet:
            return r.bet;
        case AllocColumn::Keep:
            return r.keep;
        case AllocColumn::Report:
            return r.report;
        case AllocColumn::Reported:
            return r.reported;
        case AllocColumn::Number:
            break;
        }
        return r.numberText().toInt();
    };
    // stable_sort keeps the order of m_rows among equal keys. The Number column compares the
    // two-digit text read as an integer.
    std::stable_sort(rows.begin(), rows.end(), [&](const AllocRow &a, const AllocRow &b) {
        return descending ? key(a) > key(b) : key(a) < key(b);
    });
    return rows;
}

QStringList Allocation::keepItems() const
{
    QStringList items;
    for (const AllocRow &r : m_rows)
        if (r.keep != 0)
            items << r.numberText() + QLatin1Char('=') + QString::number(r.keep);
    return items;
}

MaxLossSearch::MaxLossSearch(Allocation &allocation, qint64 target)
    : m_alloc(allocation), m_target(target), m_hi(allocation.slider().maximum)
{
    // m_lo stays 0 and m_hi is the slider maximum, so the first try is half of it: a maximum of
    // 1001 tries 500.
    apply(floorHalf(m_hi));
    m_trail << MaxLossStep{m_position, m_loss};
}

void MaxLossSearch::apply(int position)
{
    m_position = std::clamp(position, 0, std::max(0, m_alloc.slider().maximum));
    m_alloc.applyUniform(true, m_position);
    // Loss is the negated smallest risk, so a worst case of −3600 is a loss of 3600; an all-profit
    // table gives a negative loss.
    m_loss = -m_alloc.LoadFxlb().smallest;
}

bool MaxLossSearch::step()
{
    if (m_finished)
        return false;
    if (m_loss == m_target || m_hi < m_lo) {
        m_finished = true;
        return false;
    }
    // Too much loss moves to the lower half, otherwise to the upper. Example with maximum 1000:
    // try 500; a loss over target sets hi 499 and tries 249; a loss under target then sets lo 250
    // and tries floor(749/2) = 374.
    if (m_loss > m_target)
        m_hi = m_position - 1;
    else
        m_lo = m_position + 1;
    apply(floorHalf(m_lo + m_hi));
    m_trail << MaxLossStep{m_position, m_loss};
    return true;
}

int MaxLossSearch::run()
{
    while (step()) {}
    return m_position;
}

AlertLineDecision checkOverAlert(const QStringList &overAlert)
{
    AlertLineDecision d;
    if (overAlert.isEmpty()) {
        d.message = QStringLiteral("没有超出警戒线的数据。");
        return d;
    }
    d.needsConfirmation = true;
    d.listText = overAlert.join(QLatin1Char(','));
    return d;
}

void reportOverAlert(Allocation &allocation, const QStringList &overAlert)
{
    // Listed "NN=amount" items in report mode: each number reports its listed value, capped at its
    // remaining, and keeps the rest. The 0 amount is ignored.
    allocation.WriteCmsb(false, overAlert.join(QLatin1Char(',')), AllocMode::Listed, 0);
}

} // namespace lhc
