#pragma once

// A dealer's station in a child process: `lhc-cli serve` on its own data folder, listening on
// 127.0.0.1. Its database is set up through lhc-cli and a private SQLite connection.

#include "CliRun.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

namespace lhc::test {

class DealerStation {
public:
    static constexpr int kWaitMs = 15000;

    DealerStation() { EXPECT_EQ(cli({QStringLiteral("init")}), 0); }
    ~DealerStation() { stop(); }

    static QString program() { return qEnvironmentVariable("LHC_CLI"); }
    QString dir() const { return m_dir.path(); }

    // Runs lhc-cli on this station's data folder with `input` on its standard input; its exit code.
    int cli(const QStringList &args, QString *out = nullptr, QString *err = nullptr, const QByteArray &input = {})
    {
        const CliRun run = runCli(dir(), args, input);
        if (out)
            *out = run.out;
        if (err)
            *err = run.err;
        return run.code;
    }

    // One statement on the dealer's database.
    bool sql(const QString &statement, const QVariantList &values = {})
    {
        bool ok = false;
        const QString name = QStringLiteral("dealer-station");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir() + QStringLiteral("/lhc.db"));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(statement);
                for (const QVariant &v : values)
                    q.addBindValue(v);
                ok = q.exec();
                if (ok && q.next())
                    m_lastValue = q.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }
    // The first column of the first row of a query on the dealer's database.
    QVariant value(const QString &query, const QVariantList &values = {})
    {
        m_lastValue = QVariant();
        sql(query, values);
        return m_lastValue;
    }

    // Starts `serve`; the port it listens on (0: could not start).
    quint16 start(quint16 port = 0)
    {
        m_output.clear();
        // The log goes to stderr; read it together with anything else the server prints.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(program(),
                       {QStringLiteral("--data-dir"), dir(), QStringLiteral("serve"), QStringLiteral("--port"),
                        QString::number(port), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
        const QString marker = QStringLiteral("请将端口");
        for (int i = 0; i < kWaitMs / 100 && !m_output.contains(marker); ++i) {
            if (m_server.state() == QProcess::NotRunning)
                break;
            m_server.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_server.readAllStandardOutput());
        }
        const qsizetype at = m_output.indexOf(marker);
        if (at < 0)
            return 0;
        return static_cast<quint16>(m_output.mid(at + marker.size()).section(QStringLiteral("转发"), 0, 0).toUInt());
    }
    // Waits for a server that stops by itself; its whole output.
    QString waitForExit(int ms = kWaitMs)
    {
        m_server.waitForFinished(ms);
        m_output += QString::fromUtf8(m_server.readAllStandardOutput());
        return m_output;
    }
    // Stops the server as SIGTERM does; its whole output.
    QString stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(kWaitMs)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
        if (m_server.isOpen())
            m_output += QString::fromUtf8(m_server.readAllStandardOutput());
        return m_output;
    }
    QProcess &process() { return m_server; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_output;
    QVariant m_lastValue;
};

} // namespace lhc::test
