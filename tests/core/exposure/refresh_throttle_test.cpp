/*
 * Checks that RefreshThrottle turns a burst of requests into one reload at once and one more when
 * its interval ends, and then stays quiet until asked again.
 */
#include "exposure/RefreshThrottle.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// Runs the event loop for ms milliseconds so the throttle's timer can fire, because a plain test
// body has no running event loop.
void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(RefreshThrottle, ABurstOfRequestsBecomesTwoReloads)
{
    RefreshThrottle throttle(100);
    int reloads = 0;
    QObject::connect(&throttle, &RefreshThrottle::reload, [&] { ++reloads; });

    throttle.request();
    EXPECT_EQ(reloads, 1) << "the first request after a quiet spell reloads at once";
    for (int i = 0; i < 500; ++i)
        throttle.request();
    EXPECT_EQ(reloads, 1);
    spin(300);
    EXPECT_EQ(reloads, 2) << "the rest of the burst is one reload when the interval ends";
    spin(200);
    EXPECT_EQ(reloads, 2) << "nothing more without new requests";

    throttle.request();
    EXPECT_EQ(reloads, 3);
}
