// Czjl.Log (the operation log) and lhc.log (the program log): appended from many threads, every
// line dated, the program log rotated by size.
#include "TestDatabase.h"

#include "app/OperationLog.h"
#include "app/ProgramLog.h"
#include "app/Runtime.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace lhc;
namespace {

// Tests run on the SqliteTest fixture, which supplies the runtime these log calls read.
class LogFiles : public lhc::test::SqliteTest {};

// A file that cannot be opened reads as no lines. SkipEmptyParts drops the empty piece after the
// final newline.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A line counts as dated only if its first 19 characters parse as "yyyy-MM-dd HH:mm:ss".
bool dated(const QString &line)
{
    return QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

} // namespace

// Eight threads each append 500 lines with distinct texts, all at the same time.
TEST_F(LogFiles, OperationLogLinesFromManyThreadsAreAllThereWhole)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                appendOperationLog(QStringLiteral("线程%1 第%2行").arg(t).arg(i));
        });
    for (std::thread &t : threads)
        t.join();

    const QList<OperationLogLine> lines = readOperationLog();
    ASSERT_EQ(lines.size(), kThreads * kLines);
    QSet<QString> texts;
    for (const OperationLogLine &l : lines) {
        EXPECT_TRUE(dated(l.time)) << l.time.toStdString();
        EXPECT_FALSE(l.station.isEmpty());
        EXPECT_EQ(l.operatorName, runtime().operatorName);
        texts.insert(l.text);
    }
    // Every written text is unique, so a lost, doubled or torn line would leave fewer distinct
    // texts than the 4000 written.
    EXPECT_EQ(texts.size(), kThreads * kLines) << "no line lost, doubled or torn";
}

TEST_F(LogFiles, OperationLogLinesOfOlderVersionsAreText)
{
    // A line without the tab-separated fields is kept whole as text, with an empty time.
    const OperationLogLine old = parseOperationLogLine(QStringLiteral("[20:01:02]甲 01=10"));
    EXPECT_TRUE(old.time.isEmpty());
    EXPECT_EQ(old.text, QStringLiteral("[20:01:02]甲 01=10"));
    // The fields are time, station and operator, separated by tabs. Everything after the third
    // tab, further tabs included, is the text.
    const OperationLogLine now = parseOperationLogLine(QStringLiteral("2026-12-11 20:01:02\tpc1\t主机\t甲\t01=10"));
    EXPECT_EQ(now.station, QStringLiteral("pc1"));
    EXPECT_EQ(now.operatorName, QStringLiteral("主机"));
    EXPECT_EQ(now.text, QStringLiteral("甲\t01=10"));
    // A newline inside the text becomes a space, so the entry stays one line.
    appendOperationLog(QStringLiteral("两行\n文本"));
    EXPECT_EQ(readOperationLog().last().text, QStringLiteral("两行 文本"));
}

TEST_F(LogFiles, ProgramLogIsDatedAndRotatedBySize)
{
    // A 2000-byte limit makes 200 lines rotate the file several times. The limit is set back to 4
    // MiB at once so later tests do not rotate.
    setProgramLogLimit(2000);
    for (int i = 0; i < 200; ++i)
        programLog(i % 2 ? LogLevel::Warning : LogLevel::Info, QStringLiteral("第%1行\n第二部份").arg(i));
    setProgramLogLimit(4 * 1024 * 1024);

    const QString path = programLogPath();
    for (const QString &file :
         QStringList{path, path + QStringLiteral(".1"), path + QStringLiteral(".2"), path + QStringLiteral(".3")}) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_LE(QFile(file).size(), 2000) << file.toStdString();
        for (const QString &line : fileLines(file))
            EXPECT_TRUE(dated(line)) << line.toStdString();
    }
    // The current file plus three numbered copies must exist, and no fourth copy.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".4"))) << "three old copies are kept";
    EXPECT_TRUE(fileLines(path).last().endsWith(QStringLiteral("警告 第199行 / 第二部份")));
}

TEST_F(LogFiles, ProgramLogEchoesEveryLine)
{
    QStringList echoed;
    setProgramLogEcho([&](const QString &line) { echoed << line; });
    programLog(LogLevel::Error, QStringLiteral("数据库出错"));
    // An empty function turns the echo off. The second line must still reach the file, which ends
    // up with exactly two lines.
    setProgramLogEcho({});
    programLog(LogLevel::Info, QStringLiteral("不再回显"));
    ASSERT_EQ(echoed.size(), 1);
    EXPECT_TRUE(dated(echoed[0]));
    EXPECT_TRUE(echoed[0].endsWith(QStringLiteral(" 错误 数据库出错")));
    EXPECT_EQ(fileLines(programLogPath()).size(), 2);
}

// Another station on the same data folder rotates or removes lhc.log while this process keeps it
// open: within a second the lines go to the file at the path again.
TEST_F(LogFiles, ProgramLogFollowsTheFileAnotherProcessRotated)
{
    // Each case writes a line, moves or deletes the file behind the logger's back, waits, then
    // writes again.
    const QString path = programLogPath();
    struct Case {
        const char *what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"rotated",
         [&] {
             QFile::remove(path + QStringLiteral(".1"));
             QFile::rename(path, path + QStringLiteral(".1"));
         }},
        {"removed", [&] { QFile::remove(path); }},
    };
    for (const Case &c : cases) {
        programLog(LogLevel::Info, QStringLiteral("之前"));
        c.act();
        // The logger notices the replaced file within a second, so the wait is a little longer
        // than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        programLog(LogLevel::Info, QStringLiteral("之后"));
        const QStringList lines = fileLines(path);
        // "之前" went to the renamed or removed file, so the file now at the path holds only the
        // later line.
        ASSERT_EQ(lines.size(), 1) << c.what;
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 之后"))) << c.what;
        // The recreated file must not be readable by group or others.
        EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << c.what;
    }
}
