// Spreading every stored bundle bet again (what the settings dialog's "确定" starts, off the
// user-interface thread), after a rate change that moves every bet and after a "确定" that changed
// no spread, beside posting the same number of bets in the same run.
#include "admin/SpreadSettings.h"
#include "entry/Baote.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

using namespace lhc;

namespace {

const QString kType = QStringLiteral("大小"); // spread by rate, so the rate moves the figures
long g_posted = 0;
double g_postSeconds = 0;

TXzRec bundleOrder()
{
    TXzRec o;
    o.XzOperator = QStringLiteral("主机");
    o.KhGrad = QStringLiteral("玩家");
    o.KhName = QStringLiteral("散客");
    o.XzType = QStringLiteral("包特");
    o.XzMethod = kType;
    o.XzLy = QStringLiteral("本机");
    o.XzTime = QDateTime::currentDateTime();
    return o;
}

// Posts bundle bets until `count` are stored; false when one fails.
bool postUpTo(long count)
{
    TXzRec order = bundleOrder();
    QElapsedTimer timer;
    timer.start();
    for (; g_posted < count; ++g_posted) {
        // 大 or 小 with one of 50 stakes: bets that share a spread, as a real book has them.
        order.XzItem = g_posted % 2 ? QStringLiteral("大") : QStringLiteral("小");
        order.XzJe = order.XzZe = 100 + 10 * static_cast<double>(g_posted / 2 % 50);
        order.XzGuid = NewGuidStr();
        if (!PostOrder(order).Success)
            return false;
    }
    g_postSeconds += timer.nsecsElapsed() / 1e9;
    return true;
}

double spreadTotal()
{
    QString sum;
    for (int n = 1; n <= 49; ++n)
        sum += (n > 1 ? QStringLiteral("+") : QString()) + QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0'));
    return GetFieldSum(QStringLiteral("SanMa"), sum, QStringLiteral("WHERE 备注 = '包特摊入'"));
}

void BM_RespreadAll(benchmark::State &state)
{
    const long bets = state.range(0);
    const bool changeRate = state.range(1) != 0;
    if (!postUpTo(bets)) {
        state.SkipWithError("posting failed");
        return;
    }
    const QString baseRate = [] {
        for (const SpreadRow &r : spreadRows())
            if (r.type == kType)
                return QString::number(r.rate);
        return QStringLiteral("0");
    }();
    const QString changedRate = QString::number(baseRate.toInt() + 10);
    long failed = 0;
    bool changed = false;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (changeRate)
            changed = !changed;
        const double before = spreadTotal();
        if (!setSpreadField(kType, QStringLiteral("摊入率"), changed ? changedRate : baseRate))
            ++failed;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!RespreadAll())
            ++failed;
        seconds += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if ((spreadTotal() != before) != changeRate) // the figures follow the rate, and only the rate
            ++failed;
        state.ResumeTiming();
    }
    const double perRespread = seconds / static_cast<double>(state.iterations());
    const double postPerBet = g_postSeconds / static_cast<double>(g_posted);
    state.counters["bets"] = static_cast<double>(bets);
    state.counters["rate_changed"] = changeRate ? 1 : 0;
    state.counters["respread_ms"] = perRespread * 1000;
    state.counters["us_per_bet"] = perRespread / static_cast<double>(bets) * 1e6;
    state.counters["post_us_per_bet"] = postPerBet * 1e6;
    state.counters["vs_posting"] = perRespread / (postPerBet * static_cast<double>(bets));
    state.counters["failed"] = static_cast<double>(failed);
}

} // namespace

BENCHMARK(BM_RespreadAll)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    return runBenchmarks(argc, argv);
}
