// From a keypress that posts an order to the reloaded figures on the main window, over a
// period of 100,000 orders.

#include "app/Connect.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "main/MainWindow.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "GuiBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lhc;

namespace {

constexpr int kOrders = 100000;

void fillPeriod()
{
    // One transaction over all 100,000 single-number orders; the number cycles from 1 to 49 and
    // the stake from 10 to 16, so i = 50 books number 2 at 11.
    Transaction tx;
    for (int i = 0; i < kOrders; ++i) {
        TXzRec order;
        order.KhName = kDefaultClient;
        order.XzType = QStringLiteral("散码");
        order.XzMethod = QStringLiteral("每注");
        order.XzItem = numberText(i % 49 + 1);
        order.XzJe = order.XzZe = 10 + i % 7;
        if (!PrepareOrder(order) || !PostOrder(order).Success) {
            std::fprintf(stderr, "posting failed at %d\n", i);
            std::exit(1);
        }
    }
    QString error;
    if (!tx.commit(&error)) {
        std::fprintf(stderr, "commit failed: %s\n", qPrintable(error));
        std::exit(1);
    }
}

// sendEvent delivers the press and then the release at once, without going through the event
// queue.
void key(QWidget *w, int code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void BM_QuickInputToFiguresOnScreen(benchmark::State &state)
{
    MainWindow *window = &benchMainWindow();
    auto *quick = window->findChild<QLineEdit *>(QStringLiteral("RzEditKjsr"));
    auto *keep = window->findChild<QLineEdit *>(QStringLiteral("leSmHz07"));
    // Counted before the loop, so the check afterwards counts only the orders from the timed
    // keypresses.
    const int before = GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1"));
    for (auto _ : state) {
        quick->setText(QStringLiteral("0710"));
        key(quick, Qt::Key_Return, QStringLiteral("\r")); // posts, then reloads every figure
        // Runs what the keypress queued, such as repaints, so the timing covers the figures
        // reaching the screen.
        QApplication::processEvents();
        // Reads one figure of the reloaded window after each keypress.
        benchmark::DoNotOptimize(keep->text());
    }
    // Every timed keypress must have booked its order: a refused one costs no posting.
    const int posted = GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")) - before;
    // A refused keypress would make a run cheaper without posting anything, so any shortfall marks
    // the whole benchmark as failed.
    if (posted != static_cast<int>(state.iterations()))
        state.SkipWithError("a keypress did not post its order");
    state.SetLabel("Enter in the quick-input line over 100000 orders: post, reload, paint");
}
BENCHMARK(BM_QuickInputToFiguresOnScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openGuiBench(dir))
        return 1;
    // Filled after the database opens and before any benchmark, outside every timing.
    fillPeriod();
    std::fprintf(stderr, "period: %d orders\n", GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")));
    return runGuiBenchmarks(argc, argv);
}
