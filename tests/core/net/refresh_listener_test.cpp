#include "net/RefreshListener.h"

#include "app/Runtime.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace lhc;

TEST(RefreshListener, ReloadsOnlyForNoticesOfOtherStations)
{
    QTemporaryDir dir;
    Settings::instance().open(dir.filePath(QStringLiteral("Config.ini")));
    runtime().stationId = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    const QString other = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");

    RefreshListener listener;
    QString error;
    ASSERT_TRUE(listener.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    QStringList reloads;
    QObject::connect(&listener, &RefreshListener::refreshRequested, [&](const QString &from) { reloads << from; });

    QUdpSocket sender;
    auto deliver = [&](const QByteArray &datagram) {
        sender.writeDatagram(datagram, QHostAddress::LocalHost, listener.port());
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    deliver(encodeRefresh(runtime().stationId)); // its own notice, received back
    deliver(QByteArrayLiteral("hello"));
    deliver(QByteArray(2000, 'x'));
    deliver(other.toUtf8() + ",refresh");
    EXPECT_TRUE(reloads.isEmpty());

    deliver(encodeRefresh(other));
    EXPECT_EQ(reloads, QStringList{other});

    Settings::instance().set(Key::DATArefresh, false);
    deliver(encodeRefresh(other));
    EXPECT_EQ(reloads.size(), 1) << "notices are not acted on with DATArefresh off";
    Settings::instance().set(Key::DATArefresh, true);
}
