// lhc-cli watch: one station prints the changes another station makes, through the shared
// PostgreSQL database (watch does not listen on the LAN there, so the UDP notice cannot be what it
// saw) or, on SQLite, through the LAN's UDP notice.
#include "CliRun.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace lhc::test;

namespace {

// Binding port 0 makes the system choose a free port. The probe socket closes when this returns,
// so watch can bind that port.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A station: its own data folder.
struct Station {
    // The temporary folder, and with it the station's data, is removed when the Station is
    // destroyed.
    QTemporaryDir dir;
};

// `lhc-cli watch` running in the background until it prints that it listens.
class Watch {
public:
    // Starts the CLI from LHC_CLI with this station's data folder and polls standard error every
    // 100 ms. It stops when "正在监听" appears, when 30 s pass, or when the process exits. Tests check
    // listening() before acting, so an early exit or a timeout fails the test instead of missing
    // the change.
    Watch(const Station &station, const QStringList &args)
    {
        m_process.start(qEnvironmentVariable("LHC_CLI"),
                        QStringList{QStringLiteral("--data-dir"), station.dir.path()} + args);
        QDeadlineTimer deadline(30000);
        while (!m_err.contains(QStringLiteral("正在监听")) && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            m_err += QString::fromUtf8(m_process.readAllStandardError());
        }
    }
    // Terminates a watch that is still running, for example after a failed assertion, and gives it
    // 5 s to exit.
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    bool listening() const { return m_err.contains(QStringLiteral("正在监听")); }
    QString err() const { return m_err; }
    // Waits for the end; the exit code, -1 when it did not end in time.
    int finish(QString *out)
    {
        // Standard output is read only after the process ends, and standard error is appended to
        // what the constructor already collected.
        if (!m_process.waitForFinished(30000))
            return -1;
        *out = QString::fromUtf8(m_process.readAllStandardOutput());
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    QString m_err;
};

class WatchOnPostgres : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a PostgreSQL URL the tests are skipped. Otherwise the fresh database is
        // initialised through the `here` station.
        if (!postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        ASSERT_TRUE(database.ok()) << database.error().toStdString();
        ASSERT_EQ(runCli(here.dir.path(), {QStringLiteral("--db"), database.url(), QStringLiteral("init")}).code, 0);
    }
    FreshPostgresDatabase database;
    // Two stations with separate data folders use the same database URL, so a change made at
    // `there` can only reach `here` through the database.
    Station here;
    Station there;
};

} // namespace

TEST_F(WatchOnPostgres, PrintsAPostingOfAnotherStation)
{
    // Plain and JSON output are each checked with their own watch and their own posting.
    for (const bool json : {false, true}) {
        QStringList args{QStringLiteral("--db"),    database.url(),      QStringLiteral("watch"),
                         QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--timeout"),
                         QStringLiteral("30")};
        if (json)
            args << QStringLiteral("--json");
        Watch watch(here, args);
        ASSERT_TRUE(watch.listening()) << watch.err().toStdString();
        const CliRun post = runCli(there.dir.path(),
                                   {QStringLiteral("--db"), database.url(), QStringLiteral("post"),
                                    QStringLiteral("散客"), QStringLiteral("09=70")});
        ASSERT_EQ(post.code, 0) << post.err.toStdString();
        QString out;
        ASSERT_EQ(watch.finish(&out), 0) << watch.err().toStdString();
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!json) {
            // The plain output is one header line and one tab-separated row: time, a 32-character
            // station id, the source and the change.
            ASSERT_EQ(lines.size(), 2) << out.toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("时间\t站点\t来源\t变更"));
            const QStringList cells = lines[1].split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), 4) << out.toStdString();
            EXPECT_EQ(cells[1].size(), 32);
            EXPECT_EQ(cells[2], QStringLiteral("数据库"));
            EXPECT_EQ(cells[3], QStringLiteral("注单 散客"));
        } else {
            ASSERT_EQ(lines.size(), 1) << out.toStdString();
            const QJsonObject o = QJsonDocument::fromJson(lines[0].toUtf8()).object();
            EXPECT_EQ(o.value(QStringLiteral("source")).toString(), QStringLiteral("database"));
            EXPECT_EQ(o.value(QStringLiteral("station")).toString().size(), 32);
            // The changes array is compared in compact form, so key order and spacing are part of
            // the expectation.
            EXPECT_EQ(QJsonDocument(o.value(QStringLiteral("changes")).toArray()).toJson(QJsonDocument::Compact),
                      QByteArray(R"([{"client":"散客","kind":"orders"}])"));
        }
    }
}

TEST_F(WatchOnPostgres, EndsWithFailureWhenNothingArrivesInTime)
{
    Watch watch(here,
                {QStringLiteral("--db"), database.url(), QStringLiteral("watch"), QStringLiteral("--timeout"),
                 QStringLiteral("1")});
    ASSERT_TRUE(watch.listening()) << watch.err().toStdString();
    // A refused posting announces nothing.
    const CliRun refused = runCli(there.dir.path(),
                                  {QStringLiteral("--db"), database.url(), QStringLiteral("post"),
                                   QStringLiteral("无此人"), QStringLiteral("09=70")});
    // Posting for an unknown client fails with exit code 1 and sends no notice. The watch then
    // ends with code 1, having printed only the header, after its 1 s timeout.
    EXPECT_EQ(refused.code, 1);
    QString out;
    EXPECT_EQ(watch.finish(&out), 1);
    EXPECT_EQ(out, QStringLiteral("时间\t站点\t来源\t变更\n"));
    EXPECT_TRUE(watch.err().contains(QStringLiteral("1 秒内没有收到变更通知。"))) << watch.err().toStdString();
}

TEST(WatchOnSqlite, PrintsTheLanNoticesOnItsRefreshPort)
{
    const quint16 port = freeUdpPort();
    Station here;
    Watch watch(here,
                {QStringLiteral("watch"), QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--timeout"),
                 QStringLiteral("30"), QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(watch.listening()) << watch.err().toStdString();
    EXPECT_TRUE(watch.err().contains(QStringLiteral("UDP 端口 ") + QString::number(port))) << watch.err().toStdString();
    QUdpSocket lan;
    // The malformed "hello" datagram must print nothing. Only the datagram of a 32-character
    // station id with REFRESH gives the single row after the header.
    lan.writeDatagram("hello", QHostAddress::LocalHost, port);
    lan.writeDatagram("0123456789ABCDEF0123456789ABCDEF,REFRESH", QHostAddress::LocalHost, port);
    QString out;
    ASSERT_EQ(watch.finish(&out), 0) << watch.err().toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t0123456789ABCDEF0123456789ABCDEF\t局域网\t刷新")))
        << out.toStdString();
}
