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
    ini.write("[DEFAULT]\nDISTIME=" + at.toString(QStringLiteral("HH:mm:ss")).toUtf8() + "\n");
    ini.close();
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
    EXPECT_EQ(second.cli({QStringLiteral("serve"), QStringLiteral("--port"), QString::number(port), QStringLiteral("--address"),
                          QStringLiteral("127.0.0.1")},
                         &out, &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("通常每个套接字地址(协议/网络地址/端口)只允许使用一次。"))) << err.toStdString();
}

TEST(ClientSetCommand, SetsNetworkFieldsAndNeverShowsThePassword)
{
    DealerStation station;
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}), 0);
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("乙")}), 0);
    ASSERT_EQ(station.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("庄"), QStringLiteral("--dealer")}), 0);
    struct Case {
        QStringList args;
        int code;
        const char *output; // stdout on success, a part of stderr on failure
    };
    const QString secret = QStringLiteral("s3cret");
    const Case cases[] = {
        {{QStringLiteral("甲"), QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--user"), QStringLiteral("u1"),
          QStringLiteral("--password"), secret, QStringLiteral("--credit"), QStringLiteral("500")},
         0, "玩家\t甲\t网络=开\t用户名=u1\t额度=500\n"},
        {{QStringLiteral("甲"), QStringLiteral("--no-credit")}, 0, "玩家\t甲\t网络=开\t用户名=u1\t额度=无限制\n"},
        {{QStringLiteral("乙"), QStringLiteral("--user"), QStringLiteral("u1")}, 1, "此用户名已经分配给其它玩家"},
        {{QStringLiteral("庄"), QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--ip"),
          QStringLiteral("127.0.0.1"), QStringLiteral("--user"), QStringLiteral("me"), QStringLiteral("--password"), secret},
         0, "上庄\t庄\t网络=开\t用户名=me\tIP地址=127.0.0.1\n"},
        {{QStringLiteral("庄"), QStringLiteral("--credit"), QStringLiteral("5")}, 1, "额度只用于玩家。"},
        {{QStringLiteral("甲"), QStringLiteral("--ip"), QStringLiteral("1.2.3.4")}, 1, "IP地址只用于上庄。"},
        {{QStringLiteral("甲"), QStringLiteral("--credit"), QStringLiteral("-1")}, 1, "额度必须是不小于0的整数"},
        {{QStringLiteral("丙")}, 1, "没有名为 丙 的玩家或上庄。"},
        {{QStringLiteral("甲"), QStringLiteral("--network"), QStringLiteral("maybe")}, 1, "usage:"},
    };
    for (const Case &c : cases) {
        QString out, err;
        EXPECT_EQ(station.cli(QStringList{QStringLiteral("client"), QStringLiteral("set")} + c.args, &out, &err), c.code)
            << c.args.join(u' ').toStdString() << err.toStdString();
        if (c.code == 0)
            EXPECT_EQ(out, QString::fromUtf8(c.output));
        else
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.output))) << err.toStdString();
        EXPECT_FALSE(QString(out + err).contains(secret));
    }
    // The client's password is kept as a hash, the dealer's as typed (it is sent to the dealer).
    const QString clientStored = station.value(QStringLiteral("SELECT 密码 FROM khlb WHERE 姓名 = '甲'")).toString();
    EXPECT_TRUE(clientStored.startsWith(QStringLiteral("pbkdf2-"))) << clientStored.toStdString();
    EXPECT_EQ(station.value(QStringLiteral("SELECT 密码 FROM khlb WHERE 姓名 = '庄'")).toString(), secret);
}
