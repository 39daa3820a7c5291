/*
 * Checks that a RefreshListener bound to a local UDP port emits noticeReceived only for a
 * well-formed refresh notice whose sender id differs from runtime().stationId. Its own notice,
 * junk, an oversized datagram and a lower-case suffix are all dropped.
 */
#include "net/RefreshListener.h"

#include "app/Runtime.h"

#include <QCoreApplication>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace lhc;

TEST(RefreshListener, PassesOnlyNoticesOfOtherStations)
{
    runtime().stationId = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    const QString other = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");

    RefreshListener listener;
    QString error;
    // Port 0 lets the system pick a free port, which listener.port() then reports to the sender.
    ASSERT_TRUE(listener.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    QStringList reloads;
    QObject::connect(&listener, &RefreshListener::noticeReceived, [&](const QString &from) { reloads << from; });

    QUdpSocket sender;
    auto deliver = [&](const QByteArray &datagram) {
        sender.writeDatagram(datagram, QHostAddress::LocalHost, listener.port());
        // Ten rounds of event processing, up to 10 ms each, give the datagram time to arrive
        // before the next check.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    deliver(encodeRefresh(runtime().stationId)); // its own notice, received back
    deliver(QByteArrayLiteral("hello"));
    deliver(QByteArray(2000, 'x'));
    // The suffix must match case exactly, so this lower-case notice counts as junk.
    deliver(other.toUtf8() + ",refresh");
    EXPECT_TRUE(reloads.isEmpty());

    deliver(encodeRefresh(other));
    EXPECT_EQ(reloads, QStringList{other});
}
