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

// Values no screen would write: each falls back to its default and is named for the operator.
TEST(Settings, OutOfRangeValuesFallBackAndAreNamed)
{
    struct Case {
        Key key;
        const char *written;
        int read;
        const char *problem; // empty: the value is fine
    };
    const Case cases[] = {
        {Key::DECLEN, "2000000000", -1, "设置 DECLEN 的值“2000000000”超出范围 -4 至 0"},
        {Key::DECLEN, "300", -1, "设置 DECLEN 的值“300”超出范围 -4 至 0"},
        {Key::DECLEN, "1", -1, "设置 DECLEN 的值“1”超出范围 -4 至 0"},
        {Key::DECLEN, "-2147483648", -1, "设置 DECLEN 的值“-2147483648”超出范围 -4 至 0"},
        {Key::DECLEN, "99999999999", -1, "设置 DECLEN 的值“99999999999”超出范围 -4 至 0"},
        {Key::DECLEN, "abc", -1, "设置 DECLEN 的值“abc”不是整数"},
        {Key::DECLEN, "-2", -2, ""},
        {Key::DECLEN, "0", 0, ""},
        {Key::PORT, "70000", 2892, "设置 PORT 的值“70000”超出范围 1 至 65535"},
        {Key::PORT, "0", 2892, "设置 PORT 的值“0”超出范围 1 至 65535"},
        {Key::PORT, "-1", 2892, "设置 PORT 的值“-1”超出范围 1 至 65535"},
        {Key::PORT, "65535", 65535, ""},
        {Key::ENTERSET, "7", 0, "设置 ENTERSET 的值“7”超出范围 0 至 2"},
        {Key::NETMAXCONN, "0", 256, "设置 NETMAXCONN 的值“0”超出范围 1 至 4096"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DEFAULT]\n" + Settings::name(c.key).toUtf8() + '=' + c.written + '\n');
        f.close();
        Settings &s = Settings::instance();
        s.open(path);
        EXPECT_EQ(s.integer(c.key), c.read) << c.written;
        const QString problem = QString::fromUtf8(c.problem);
        if (problem.isEmpty())
            EXPECT_TRUE(s.problems().isEmpty()) << c.written;
        else
            EXPECT_EQ(s.problems(), QStringList{problem + QStringLiteral("，已改用默认值 ") +
                                                Settings::defaultValue(c.key).toString() + QStringLiteral("。")});
        EXPECT_EQ(Settings::problem(c.key, QString::fromUtf8(c.written)), problem);
    }
    Settings::instance().open(QString());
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
