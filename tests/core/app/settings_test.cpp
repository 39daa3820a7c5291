#include "app/Runtime.h"
#include "app/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc;

TEST(Settings, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    Settings &s = Settings::instance();
    s.open(path);
    EXPECT_EQ(s.integer(Key::DECLEN), -1);
    EXPECT_EQ(s.integer(Key::PORT), 2892);
    EXPECT_TRUE(s.flag(Key::TRBT));
    EXPECT_FALSE(s.flag(Key::DISPLAYZE));
    EXPECT_EQ(s.text(Key::SOFTNAME), QStringLiteral("鑫算通"));
    EXPECT_EQ(s.text(Key::SERVERUNC), QStringLiteral("\\\\127.0.0.1\\LQX"));
    EXPECT_EQ(s.time(Key::DISTIME), QTime(20, 25, 0));
    EXPECT_FALSE(QFile::exists(path));

    s.set(Key::SOFTNAME, QStringLiteral("测试软件"));
    s.set(Key::TRBT, false);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(s.flag(Key::TRBT)); // the run-time value changes with the file

    s.open(path); // read back from the file
    EXPECT_EQ(s.text(Key::SOFTNAME), QStringLiteral("测试软件"));
    EXPECT_FALSE(s.flag(Key::TRBT));
}

TEST(Settings, HandWrittenValuesConvertOrFallBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DEFAULT]\nKJJ=1,0,2,3,4,5,6,7,8,9,10,11\nDECLEN=abc\nJJXSET=5\nDISTIME=21:00\n[LOGIN]\nDLLX=2\n");
    f.close();
    Settings &s = Settings::instance();
    s.open(path);
    EXPECT_EQ(s.text(Key::KJJ), QStringLiteral("1,0,2,3,4,5,6,7,8,9,10,11")); // unquoted commas stay one value
    EXPECT_EQ(s.integer(Key::DECLEN), -1);                                      // not a number: the default
    EXPECT_TRUE(s.flag(Key::JJXSET));                                           // any non-zero integer is true
    EXPECT_EQ(s.time(Key::DISTIME), QTime(21, 0));
    EXPECT_EQ(s.integer(Key::DLLX), 2);
}

TEST(Runtime, GuidsAreThirtyTwoUpperHexDigits)
{
    const QString a = NewGuidStr();
    EXPECT_EQ(a.size(), 32);
    EXPECT_EQ(a, a.toUpper());
    EXPECT_FALSE(a.contains(QLatin1Char('-')));
    EXPECT_NE(a, NewGuidStr());
}

TEST(Runtime, CleanTmpFilesDeletesOnlyLowerCaseTmp)
{
    QTemporaryDir dir;
    for (const char *name : {"a.tmp", "b.TMP", "c.tmpx", "lhc.db"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CleanTmpFiles(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.tmp"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.TMP"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("c.tmpx"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lhc.db"))));
}
