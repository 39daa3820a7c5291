// Notice-to-reload latency between two stations on one PostgreSQL database: a child process (the
// other station) posts orders at a steady rate; this station hears each through the database's
// change notice, folds the notices into reloads as the desktop does (RefreshThrottle) and reloads
// the figures. Printed beside it: the time of the reload alone.
//
//   LHC_BENCH_DB_URL=postgresql://... notice_bench [POSTINGS [PER_SECOND]]   (default 1000 at 8/s)
//
// Latency of a posting: from its commit (the poster's clock after PostOrder returned) to the end
// of the first reload that began after its notice arrived. Both processes read the same clock.
// The run checks that every posting was heard and that the last reload shows all of them.
#include "BenchDatabase.h"

#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Refresh.h"
#include "exposure/RefreshThrottle.h"
#include "net/ChangeFeed.h"
#include "store/DefaultData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace lhc;

namespace {

constexpr double kAmount = 10;

qint64 nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())))];
}

// The other station: posts `count` orders at `rate` per second and prints each commit time.
int post(int count, double rate)
{
    BenchDatabase db;
    if (!db.ok())
        return 1;
    runtime().stationId = NewGuidStr();
    const qint64 start = nowUs();
    for (int i = 0; i < count; ++i) {
        const qint64 due = start + qint64(double(i) * 1e6 / rate);
        while (nowUs() < due)
            QThread::usleep(std::min<qint64>(1000, due - nowUs()));
        TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("09"),
                                 kAmount, kAmount);
        if (!PrepareOrder(order) || !PostOrder(order).Success)
            return 1;
        std::printf("%lld\n", static_cast<long long>(nowUs()));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QStringLiteral("--post"))
        return post(args.value(2).toInt(), args.value(3).toDouble());
    const int count = args.size() > 1 ? args.value(1).toInt() : 1000;
    const double rate = args.size() > 2 ? args.value(2).toDouble() : 8;
    if (qEnvironmentVariable("LHC_BENCH_DB_URL").isEmpty()) {
        std::fprintf(stderr, "notice_bench needs LHC_BENCH_DB_URL (a PostgreSQL database)\n");
        return 1;
    }
    BenchDatabase db;
    if (!db.ok())
        return 1;
    runtime().stationId = NewGuidStr();
    const RefreshRequest request = defaultRefreshRequest(kDefaultClient);

    // The reload alone.
    std::vector<double> alone;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        RefreshFigures(request);
        alone.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    ChangeFeed feed;
    feed.followDatabase();
    QElapsedTimer wait;
    wait.start();
    while (!feed.listeningToDatabase() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    std::vector<qint64> commits;  // commit time of posting k (from the poster)
    std::vector<qint64> arrivals; // arrival of notice k
    std::vector<qint64> shownAt;  // end of the reload that showed posting k
    std::vector<double> reloads;  // each reload's own time, ms
    size_t shown = 0;             // notices whose reload has ended
    double lastFigure = 0;

    RefreshThrottle throttle(kStationReloadIntervalMs);
    QObject::connect(&feed, &ChangeFeed::noticeArrived, [&](const StationNotice &) {
        arrivals.push_back(nowUs());
        throttle.request();
    });
    QObject::connect(&throttle, &RefreshThrottle::reload, [&] {
        const size_t heard = arrivals.size();
        const qint64 began = nowUs();
        const RefreshResult r = RefreshFigures(request);
        const qint64 ended = nowUs();
        reloads.push_back(double(ended - began) / 1000.0);
        lastFigure = r.nameNumbers ? r.nameNumbers->value(9) : -1;
        for (; shown < heard; ++shown)
            shownAt.push_back(ended);
    });

    QProcess poster;
    poster.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&poster, &QProcess::readyReadStandardOutput, [&] {
        while (poster.canReadLine())
            commits.push_back(poster.readLine().trimmed().toLongLong());
    });
    poster.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--post"), QString::number(count), QString::number(rate)});
    const int limitMs = int(double(count) / rate * 1000) + 30000;
    QElapsedTimer run;
    run.start();
    while ((poster.state() != QProcess::NotRunning || shown < size_t(count)) && run.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    feed.stop();

    const bool complete = poster.exitCode() == 0 && commits.size() == size_t(count) &&
        arrivals.size() == size_t(count) && shown == size_t(count) && lastFigure == kAmount * count;
    if (!complete) {
        std::fprintf(stderr, "incomplete: %zu commits, %zu notices, %zu shown, figure of 09 %.1f (want %.1f)\n",
                     commits.size(), arrivals.size(), shown, lastFigure, kAmount * count);
        return 1;
    }
    std::printf("notice_bench: %d postings at %.0f/s from another station, reload interval %d ms\n", count, rate,
                kStationReloadIntervalMs);
    std::printf("  reload alone:              p50 %7.2f ms  p99 %7.2f ms\n", percentile(alone, 50),
                percentile(alone, 99));
    std::printf("  reloads during the run:    %zu, p50 %7.2f ms  p99 %7.2f ms\n", reloads.size(),
                percentile(reloads, 50), percentile(reloads, 99));
    std::vector<double> toNotice; // commit → notice arrival, ms
    std::vector<double> toReload; // commit → end of the reload that showed it, ms
    for (size_t k = 0; k < size_t(count); ++k) {
        toNotice.push_back(double(arrivals[k] - commits[k]) / 1000.0);
        toReload.push_back(double(shownAt[k] - commits[k]) / 1000.0);
    }
    std::printf("  commit to notice:          p50 %7.2f ms  p99 %7.2f ms\n", percentile(toNotice, 50),
                percentile(toNotice, 99));
    std::printf("  commit to reload done:     p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  (goal p99 < 200 ms)\n",
                percentile(toReload, 50), percentile(toReload, 99), percentile(toReload, 100));
    std::printf("  p99 / reload alone p50:    %.1f x\n",
                percentile(toReload, 99) / std::max(0.001, percentile(alone, 50)));
    return 0;
}
