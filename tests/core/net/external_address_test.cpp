#include "net/ExternalAddress.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace lhc;

TEST(ExternalAddress, AnswersOfBothKindsOfPage)
{
    struct Case {
        const char *answer;
        const char *address;
    };
    const Case cases[] = {
        {" 203.0.113.7\r\n", "203.0.113.7"},
        {"您的IP是：[198.51.100.2] 来自：某地", "198.51.100.2"},
        {"2001:db8::1", "2001:db8::1"},
        {"", ""},
        {"<html>error</html>", ""},
        {"您的IP是：[198.51.100.2", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addressFromAnswer(QByteArray(c.answer)), QString::fromUtf8(c.address)) << c.answer;
}

// A loopback web server: each connection gets the next body as a plain HTTP answer.
class PageServer : public QTcpServer {
public:
    explicit PageServer(QList<QByteArray> bodies) : m_bodies(std::move(bodies))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                const QByteArray body = m_bodies.isEmpty() ? QByteArray() : m_bodies.takeFirst();
                connect(s, &QTcpSocket::readyRead, s, [s, body] {
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()) + QString::fromUtf8(path); }

private:
    QList<QByteArray> m_bodies;
};

TEST(ExternalAddress, NextPageWhenTheFirstGivesNothing)
{
    PageServer pages({QByteArray(), QByteArray("您的IP是：[198.51.100.2] 来自：某地")});
    const ExternalAddress found = lookupExternalAddress({pages.url("a"), pages.url("b")}, 3000);
    EXPECT_EQ(found.address, QStringLiteral("198.51.100.2"));
    EXPECT_EQ(found.paneText, QStringLiteral("外网IP：198.51.100.2"));
    EXPECT_EQ(found.message, QStringLiteral("您的外网IP是：198.51.100.2，已复制至剪贴板。"));

    const ExternalAddress none = lookupExternalAddress({QStringLiteral("http://127.0.0.1:1/")}, 3000);
    EXPECT_TRUE(none.address.isEmpty());
    EXPECT_EQ(none.paneText, QStringLiteral("无法获取外网IP"));
    EXPECT_EQ(none.message, QStringLiteral("无法获取外网IP，请从其它渠道获取。"));
}
