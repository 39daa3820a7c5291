#pragma once

// `lhc-cli serve` with the owner's web view in a child process on a data folder of its own (and its
// SQLite database, or a PostgreSQL database given): its host operator has a password of the test's,
// the refresh notices of this folder's lhc-cli runs go to a UDP port of its own, and the client 甲
// and the dealer 庄 exist.

#include "CliRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace lhc::test {

inline const QString kWebPassword = QStringLiteral("boss-pass 7");

class WebStation {
public:
    explicit WebStation(const QString &databaseUrl = {}) : m_database(databaseUrl)
    {
        EXPECT_EQ(cli({QStringLiteral("init")}).code, 0);
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        QFile ini(dir() + QStringLiteral("/Config.ini"));
        EXPECT_TRUE(ini.open(QIODevice::Append));
        ini.write("[DEFAULT]\nREFRESHPORT=" + QByteArray::number(probe.localPort()) + "\nNETLOGINDELAY=0\n");
        ini.close();
        EXPECT_EQ(cli({QStringLiteral("operator"), QStringLiteral("passwd"), QStringLiteral("主机"),
                       QStringLiteral("--password-file"), QStringLiteral("-")},
                      kWebPassword.toUtf8() + "\n")
                      .code,
                  0);
        EXPECT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}).code, 0);
        EXPECT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("庄"),
                       QStringLiteral("--dealer")})
                      .code,
                  0);
    }
    ~WebStation() { stop(); }

    QString dir() const { return m_dir.path(); }
    CliRun cli(const QStringList &args, const QByteArray &input = {})
    {
        return runCli(dir(), database() + args, input);
    }
    QStringList database() const
    {
        return m_database.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--db"), m_database};
    }

    // Starts `serve --web-port 0` (and `extra`); the page's address, empty when it did not start.
    QString start(const QStringList &extra = {})
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(qEnvironmentVariable("LHC_CLI"),
                       QStringList{QStringLiteral("--data-dir"), dir()} + database() +
                           QStringList{QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                                       QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--web-port"), QStringLiteral("0")} +
                           extra);
        for (int i = 0; i < 150 && !m_output.contains(QStringLiteral("请将端口")); ++i) {
            if (m_server.state() == QProcess::NotRunning)
                break;
            m_server.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_server.readAll());
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("网页服务已开启：(https?://\\S+/)")).match(m_output);
        return m.hasMatch() && m_output.contains(QStringLiteral("请将端口")) ? m.captured(1) : QString();
    }
    QString output()
    {
        m_output += QString::fromUtf8(m_server.readAll());
        return m_output;
    }
    QProcess &process() { return m_server; }
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(15000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    QString m_database;
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_output;
};

} // namespace lhc::test
