#include "WebFixture.h"

#include "app/ProgramLog.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

using namespace lhc;
using namespace lhc::test;

namespace {

class WebLimitsTest : public WebFixture {
protected:
    QString logText()
    {
        QFile f(programLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A raw connection to the view; false when it could not connect.
    bool connectRaw(QTcpSocket &socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        return socket.waitForConnected(5000);
    }
    // Whether the server closes the connection within `ms` (reading whatever it sends).
    static bool closedByServer(QTcpSocket &socket, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < ms)
            if (socket.waitForReadyRead(50))
                socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState;
    }
};

// Nothing a browser sends can make the server keep it: a request larger than the limit, a request
// that never ends, more connections than one address may hold. Each is logged with its reason, and
// the view goes on serving the others.
TEST_P(WebLimitsTest, HostileConnectionsAreCutOff)
{
    limits.maxRequestBytes = 16 * 1024;
    limits.requestTimeoutMs = 500;
    limits.maxPerAddress = 4;
    start();

    QTcpSocket huge;
    ASSERT_TRUE(connectRaw(huge));
    huge.write("GET /login HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(64 * 1024, 'a'));
    EXPECT_TRUE(closedByServer(huge, 5000)) << "a head larger than the limit";

    QTcpSocket body;
    ASSERT_TRUE(connectRaw(body));
    body.write("POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(64 * 1024, 'a'));
    EXPECT_TRUE(closedByServer(body, 5000)) << "a body larger than the limit";

    QTcpSocket slow;
    ASSERT_TRUE(connectRaw(slow));
    slow.write("GET /login HTTP/1.1\r\nHost: x\r\n");
    EXPECT_TRUE(closedByServer(slow, 5000)) << "a request that is never finished";

    std::vector<std::unique_ptr<QTcpSocket>> many;
    for (int i = 0; i < 4; ++i) {
        many.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(connectRaw(*many.back()));
    }
    QTcpSocket fifth;
    ASSERT_TRUE(connectRaw(fifth));
    EXPECT_TRUE(closedByServer(fifth, 5000)) << "a fifth connection from one address";
    many.clear();

    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("网页请求超过 16 KB，连接已关闭：127.0.0.1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("网页请求未在 0.5 秒内发完"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("同一地址的网页连接过多（4），拒绝 127.0.0.1"))) << log.toStdString();
    QThread::msleep(200); // the closed connections are counted off
    EXPECT_EQ(client->get(QStringLiteral("/login")).status, 200) << "still serving";
}

TEST_P(WebLimitsTest, ListeningBeyondLoopbackWithoutTlsIsWarnedAbout)
{
    start();
    EXPECT_FALSE(logText().contains(QStringLiteral("不加密监听"))) << "127.0.0.1 is this machine only";
    server.stop();
    config.address = QHostAddress(QHostAddress::AnyIPv4);
    start();
    EXPECT_TRUE(logText().contains(QStringLiteral("警告：网页服务在 0.0.0.0:") + QString::number(server.port()) +
                                   QStringLiteral(" 上不加密监听")))
        << logText().toStdString();
}

// With a certificate and key the view speaks only TLS: the cookie is Secure, HSTS is sent, and a
// plain request gets no page.
TEST_P(WebLimitsTest, CertificateAndKeyServeOverTls)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost")});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();

    config.certificateFile = cert;
    config.keyFile = dir.filePath(QStringLiteral("missing.pem"));
    QString error;
    EXPECT_FALSE(server.start(config, &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("无法读取 ") + config.keyFile)) << error.toStdString();
    config.keyFile = cert;
    EXPECT_FALSE(server.start(config, &error, limits)) << "a certificate is no key";
    EXPECT_TRUE(error.contains(QStringLiteral("私钥"))) << error.toStdString();

    config.keyFile = key;
    start();
    ASSERT_TRUE(server.url().startsWith(QStringLiteral("https://127.0.0.1:")));
    const WebAnswer page = client->get(QStringLiteral("/login"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Strict-Transport-Security"), "max-age=31536000");
    const WebAnswer in = client->login(kHostOperator, kOwnerPassword);
    EXPECT_TRUE(in.header("Set-Cookie").endsWith("; Secure")) << in.header("Set-Cookie").toStdString();
    EXPECT_EQ(client->get(QStringLiteral("/api/exposure"), in.sessionToken()).status, 200);

    WebClient plain(server.url().replace(QStringLiteral("https://"), QStringLiteral("http://")));
    EXPECT_EQ(plain.get(QStringLiteral("/login")).status, 0) << "no answer without TLS";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WebLimitsTest, testing::Values(Backend::Sqlite), backendName);

} // namespace
