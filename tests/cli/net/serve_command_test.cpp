/*
 * Tests the serve and client set commands through DealerStation, where each station is a fresh
 * data folder initialised by the program. One test writes a DISTIME into Config.ini and expects
 * the server to stop itself with exit code 0 and a notice. Another shows a second serve on a port
 * already held by a running server failing with exit code 1 and the program's own message. The
 * last walks client set through network, credit and password options, checking that no password
 * reaches stdout or stderr and how each password is stored.
 */
#include "DealerStation.h"

#include <QTime>

using lhc::test::DealerStation;

TEST(ServeCommand, StopsByItselfAtDistime)
{
    DealerStation station;
    // Three seconds ahead; the stop time is read when the server starts.
    const QTime at = QTime::currentTime().addSecs(3);
    QFile ini(station.dir() + QStringLiteral("/Config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // The time is written as HH:mm:ss, three seconds ahead, so the server must stop well within
    // waitForExit's kWaitMs of 15000 ms.
    ini.write("[DEFAULT]\nDISTIME=" + at.toString(QStringLiteral("HH:mm:ss")).toUtf8() + "\n");
    ini.close();
    // start only returns once the port line is printed, so the server is running before the wait
    // for its own stop begins.
    ASSERT_NE(station.start(), 0);
    const QString out = station.waitForExit();
    EXPECT_EQ(station.process().exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("时间到，系统自动断开网络接收服务。"))) << out.toStdString();
}

TEST(ServeCommand, PortInUseIsReported)
{
    DealerStation first, second;
    const quint16 port = first.start();
    ASSERT_NE(port, 0);
    QString out, err;
    // The second station runs serve through cli, which returns when the process exits. A server
    // that fails to bind therefore ends the call with its exit code.
    EXPECT_EQ(second.cli({QStringLiteral("serve"), QStringLiteral("--port"), QString::number(port),
                          QStringLiteral("--address"), QStringLiteral("127.0.0.1")},
                         &out, &err),
              1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("无法在 127.0.0.1:") + QString::number(port) +
                               QStringLiteral(" 开启网络接收服务：")))
        << err.toStdString();
    // The message must be the program's own text, without the system's socket error text.
    EXPECT_FALSE(err.contains(QStringLiteral("通常每个套接字地址"))) << "no Windows text";
    EXPECT_TRUE(out.isEmpty());
}

TEST(ClientSetCommand, SetsNetworkFieldsAndNeverShowsThePassword)
{
    DealerStation station;
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}), 0);
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("乙")}), 0);
    ASSERT_EQ(station.cli(
                  {QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("庄"), QStringLiteral("--dealer")}),
              0);
    const QString secret = QStringLiteral("s3cret");
    const QString secretFile = station.dir() + QStringLiteral("/secret.txt");
    {
        QFile f(secretFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(secret.toUtf8() + "\n");
    }
    const QString clients = QStringLiteral("姓名\t网络\t用户名\t额度限制\t额度\n");
    struct Case {
        QStringList args;
        int code;
        QString output; // stdout on success, a part of stderr on failure
        QByteArray input = {};
    };
    // --no-credit clears the limit flag but keeps the amount 500. A user name may belong to only
    // one player. A dealer row prints its own columns. Credit applies only to players and an IP
    // only to dealers. A password on the command line or asked for without a terminal is a usage
    // error, and a missing password file exits with 1.
    const Case cases[] = {
        {{QStringLiteral("甲"), QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--user"),
          QStringLiteral("u1"), QStringLiteral("--password-file"), secretFile, QStringLiteral("--credit"),
          QStringLiteral("500")},
         0,
         clients + QStringLiteral("甲\t1\tu1\t1\t500\n")},
        {{QStringLiteral("甲"), QStringLiteral("--no-credit")}, 0, clients + QStringLiteral("甲\t1\tu1\t0\t500\n")},
        {{QStringLiteral("乙"), QStringLiteral("--user"), QStringLiteral("u1")},
         1,
         QStringLiteral("此用户名已经分配给其它玩家")},
        {{QStringLiteral("庄"), QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--ip"),
          QStringLiteral("127.0.0.1"), QStringLiteral("--user"), QStringLiteral("me"),
          QStringLiteral("--password-file"), QStringLiteral("-")},
         0,
         QStringLiteral("姓名\t网络\tIP地址\t用户名\n庄\t1\t127.0.0.1\tme\n"),
         secret.toUtf8() + "\n"},
        {{QStringLiteral("庄"), QStringLiteral("--credit"), QStringLiteral("5")},
         1,
         QStringLiteral("额度只用于玩家。")},
        {{QStringLiteral("甲"), QStringLiteral("--ip"), QStringLiteral("1.2.3.4")},
         1,
         QStringLiteral("IP地址只用于上庄。")},
        {{QStringLiteral("甲"), QStringLiteral("--credit"), QStringLiteral("-1")},
         2,
         QStringLiteral("--credit 的值“-1”无效")},
        {{QStringLiteral("丙")}, 1, QStringLiteral("没有名为 丙 的玩家或上庄。")},
        {{QStringLiteral("甲"), QStringLiteral("--network"), QStringLiteral("maybe")}, 2, QStringLiteral("用法：")},
        // a password on the command line is refused, and nothing changes
        {{QStringLiteral("甲"), QStringLiteral("--password"), secret}, 2, QStringLiteral("--password-file")},
        {{QStringLiteral("甲"), QStringLiteral("--ask-password")}, 2, QStringLiteral("需要在终端上输入")},
        {{QStringLiteral("甲"), QStringLiteral("--password-file"), secretFile + QStringLiteral("x")},
         1,
         QStringLiteral("无法读取文件 ") + secretFile + QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        QString out, err;
        EXPECT_EQ(station.cli(QStringList{QStringLiteral("client"), QStringLiteral("set")} + c.args, &out, &err,
                              c.input),
                  c.code)
            << c.args.join(u' ').toStdString() << err.toStdString();
        if (c.code == 0)
            EXPECT_EQ(out, c.output);
        else
            EXPECT_TRUE(err.contains(c.output)) << err.toStdString();
        // The secret must never be echoed, not even by the refused --password case.
        EXPECT_FALSE(QString(out + err).contains(secret));
    }
    // The client's password is kept as a hash, the dealer's as typed (it is sent to the dealer).
    const QString clientStored = station.value(QStringLiteral("SELECT 密码 FROM khlb WHERE 姓名 = '甲'")).toString();
    // The player's password is stored with a pbkdf2- prefix, while the dealer's equals the typed
    // secret.
    EXPECT_TRUE(clientStored.startsWith(QStringLiteral("pbkdf2-"))) << clientStored.toStdString();
    EXPECT_EQ(station.value(QStringLiteral("SELECT 密码 FROM khlb WHERE 姓名 = '庄'")).toString(), secret);
}
