// The command line names the cause when a network dealer cannot take an order.
#include "DealerStation.h"

#include <QFile>
#include <QRegularExpression>

using lhc::test::DealerStation;

namespace {

// An unreadable file gives an empty string, so the contains checks on it simply fail.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A client station whose dealer "上家" is the station `dealer` on `port`.
void reportTo(DealerStation &station, quint16 port, const QByteArray &password)
{
    QFile ini(station.dir() + QStringLiteral("/Config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // The appended section sets the port for the dealer; the password is then piped in on stdin
    // through "--password-file -".
    ini.write("[DEFAULT]\nPORT=" + QByteArray::number(port) + "\n");
    ini.close();
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("set"), QStringLiteral("上家"),
                           QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--ip"),
                           QStringLiteral("127.0.0.1"), QStringLiteral("--user"), QStringLiteral("u1"),
                           QStringLiteral("--password-file"), QStringLiteral("-")},
                          nullptr, nullptr, password + "\n"),
              0);
}

} // namespace

TEST(PostToANetworkDealer, FailuresNameTheirCause)
{
    DealerStation dealer;
    ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}), 0);
    ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("set"), QStringLiteral("甲"),
                          QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--user"),
                          QStringLiteral("u1"), QStringLiteral("--password-file"), QStringLiteral("-")},
                         nullptr, nullptr, "p1\n"),
              0);
    // start returns 0 when the server never prints its port line within kWaitMs.
    const quint16 port = dealer.start();
    ASSERT_NE(port, 0);
    const QString where = QStringLiteral("127.0.0.1:") + QString::number(port);
    const QStringList post{QStringLiteral("post"), QStringLiteral("上家"), QStringLiteral("03=20")};

    DealerStation station;
    // With the wrong password the post exits with 1, prints nothing on stdout, and names the
    // dealer, its address and the cause of the refusal.
    reportTo(station, port, "wrong");
    QString out, err;
    EXPECT_EQ(station.cli(post, &out, &err), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("上庄 上家 的服务器 ") + where + QStringLiteral(" 拒绝登录：密码不正确")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("wrong"))) << "the password is never shown";

    reportTo(station, port, "p1");
    EXPECT_EQ(station.cli(post, &out, &err), 0) << err.toStdString();

    // Both stations log the order as the desktop does; the dealer's server logs the logins, dated.
    EXPECT_TRUE(fileText(station.dir() + QStringLiteral("/Czjl.Log")).contains(QStringLiteral("上家 03=20\n")));
    EXPECT_TRUE(fileText(dealer.dir() + QStringLiteral("/Czjl.Log")).contains(QStringLiteral("甲 03=20\n")));
    // The server is stopped before its output is read, so everything it printed is collected.
    const QString serverOutput = dealer.stop();
    // The refusal line is dated and marked as a warning, with the peer's address on any port and
    // the user name, but no password.
    const QRegularExpression refusal(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 警告 127.0.0.1:\\d+ "
                                                    "登录被拒绝：密码验证错误（Ea），用户名 u1"));
    EXPECT_TRUE(refusal.match(serverOutput).hasMatch()) << serverOutput.toStdString();
    EXPECT_TRUE(refusal.match(fileText(dealer.dir() + QStringLiteral("/lhc.log"))).hasMatch());
    // Neither password may appear in any output or log; "p1\n" is checked in the form it was
    // piped.
    for (const QString &where : {serverOutput, fileText(dealer.dir() + QStringLiteral("/lhc.log")),
                                 fileText(dealer.dir() + QStringLiteral("/Czjl.Log")),
                                 fileText(station.dir() + QStringLiteral("/Czjl.Log"))}) {
        EXPECT_FALSE(where.contains(QStringLiteral("wrong")));
        EXPECT_FALSE(where.contains(QStringLiteral("p1\n")));
    }

    // Once the dealer is stopped, the same post fails with a connection refusal that names the
    // address.
    EXPECT_EQ(station.cli(post, &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("无法连接上庄 上家 的服务器 ") + where + QStringLiteral("（对方拒绝连接")))
        << err.toStdString();
}
