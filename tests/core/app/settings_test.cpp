/*
 * The Settings tests drive the shared Settings instance: open binds it to an INI path, and missing
 * or unreadable values fall back to per-key defaults that are listed in problems(). set and
 * setChecked write one key to the file and change the run-time value only when the write succeeds.
 * The static validate, problem, name, keyFromName and defaultValue check and name values without
 * touching any file. Tests that leave the instance on a temporary folder reopen it with an empty
 * path, so later tests do not keep a path into a deleted folder. A few Runtime helpers are tested
 * alongside.
 */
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
    // Opening a missing file yields the defaults without creating the file.
    EXPECT_FALSE(QFile::exists(path));

    s.set(Key::SOFTNAME, QStringLiteral("测试软件"));
    s.set(Key::TRBT, false);
    // The first set creates the file, and the value read back changes with it.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(s.flag(Key::TRBT)); // the run-time value changes with the file

    // Reopening reads from the file, proving the values were written and not only held in memory.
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
    // A hand-written file: an unquoted comma list, a non-number, a non-zero flag, a time without
    // seconds and a second section.
    f.write("[DEFAULT]\nKJJ=1,0,2,3,4,5,6,7,8,9,10,11\nDECLEN=abc\nJJXSET=5\nDISTIME=21:00\n[LOGIN]\nDLLX=2\n");
    f.close();
    Settings &s = Settings::instance();
    s.open(path);
    EXPECT_EQ(s.text(Key::KJJ), QStringLiteral("1,0,2,3,4,5,6,7,8,9,10,11")); // unquoted commas stay one value
    EXPECT_EQ(s.integer(Key::DECLEN), -1);                                    // not a number: the default
    EXPECT_TRUE(s.flag(Key::JJXSET));                                         // any non-zero integer is true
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
    // Each case writes one integer key. The value read should be either the written number or the
    // key's default, along with the expected message.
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
        // The key's name as it appears in the file comes from Settings::name.
        f.write("[DEFAULT]\n" + Settings::name(c.key).toUtf8() + '=' + c.written + '\n');
        f.close();
        Settings &s = Settings::instance();
        s.open(path);
        EXPECT_EQ(s.integer(c.key), c.read) << c.written;
        const QString problem = QString::fromUtf8(c.problem);
        if (problem.isEmpty())
            EXPECT_TRUE(s.problems().isEmpty()) << c.written;
        else
            EXPECT_EQ(s.problems(),
                      QStringList{problem + QStringLiteral("，已改用默认值 ") +
                                  Settings::defaultValue(c.key).toString() + QStringLiteral("。")});
        // The static check gives the same text, without the fallback suffix, and an empty string
        // for an accepted value.
        EXPECT_EQ(Settings::problem(c.key, QString::fromUtf8(c.written)), problem);
    }
    Settings::instance().open(QString());
}

// A value of any kind that the program would not read as written is named at start-up.
TEST(Settings, BadValuesOfEveryKindAreNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // DISPLAYTIME=0 and TITLE=anything have no expected message, so they must be accepted as
    // written.
    f.write("[DEFAULT]\nDISTIME=25:99\nTRBT=garbage\nKSCOLOR=yes\nFXSORT=xyz\nKJJ=\"1,1,2,3,4,5,6,7,8,9,10,11\"\n"
            "DISPLAYTIME=0\nTITLE=anything\n");
    f.close();
    Settings &s = Settings::instance();
    s.open(path);
    const QStringList expected = {
        QStringLiteral("设置 KSCOLOR 的值“yes”不是 1 或 0，已改用默认值 1。"),
        QStringLiteral("设置 FXSORT 的值“xyz”不是 HM、金额 或 风险 加 ASC 或 DESC，已改用默认值 HM ASC。"),
        QStringLiteral("设置 TRBT 的值“garbage”不是 1 或 0，已改用默认值 1。"),
        QStringLiteral("设置 KJJ 的值“1,1,2,3,4,5,6,7,8,9,10,11”不是 0 至 11 之间互不相同的十二个整数，已改用默认值 "
                       "0,1,2,3,4,5,6,7,8,9,10,11。"),
        QStringLiteral("设置 DISTIME 的值“25:99”不是时间（时:分:秒），已改用默认值 20:25:00。"),
    };
    QStringList problems = s.problems();
    // removeOne makes the check independent of the order in which problems are listed.
    for (const QString &p : expected)
        EXPECT_TRUE(problems.removeOne(p)) << p.toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // An unreadable flag and time read as their defaults, 1 and 20:25:00.
    EXPECT_TRUE(s.flag(Key::TRBT));
    EXPECT_EQ(s.time(Key::DISTIME), QTime(20, 25, 0));
    Settings::instance().open(QString());
}

// A write that did not reach Config.ini (a full disk, a folder that cannot be written) is no success.
TEST(Settings, AFailedWriteIsAnError)
{
    QTemporaryDir dir;
    // A plain file takes the folder's name, so Config.ini cannot be created beneath it.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings &s = Settings::instance();
    s.open(dir.filePath(QStringLiteral("not-a-folder/Config.ini")));
    QString error;
    EXPECT_FALSE(s.set(Key::TRBT, false, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入 "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("TRBT")));
    // When the write fails, the run-time value keeps what the file had, and so does setChecked's
    // DECLEN below.
    EXPECT_TRUE(s.flag(Key::TRBT)) << "the run-time value stays that of the file";
    EXPECT_FALSE(s.setChecked(Key::DECLEN, QStringLiteral("0"), &error));
    EXPECT_EQ(s.integer(Key::DECLEN), -1);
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
    // Only "a.tmp" must go. The extension match is case-sensitive and exact, so ".TMP" and ".tmpx"
    // stay.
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

// validate both checks and normalises. It trims spaces, maps yes/OFF/5 to 1/0/1, pads "21:5" to
// "21:05:00", removes spaces in KJJ and adds ASC to FXSORT.
TEST(Settings, EveryKeyChecksTypedValues)
{
    struct Case {
        Key key;
        const char *typed;
        // A null stored value marks input that must be refused.
        const char *stored; // nullptr: refused
    };
    const Case cases[] = {
        {Key::DECLEN, "0", "0"},
        {Key::DECLEN, "-1", "-1"},
        {Key::DECLEN, "-2", "-2"},
        {Key::DECLEN, "1", nullptr},
        {Key::DECLEN, "-5", nullptr},
        {Key::DECLEN, "abc", nullptr},
        {Key::PORT, " 2892 ", "2892"},
        {Key::PORT, "0", nullptr},
        {Key::PORT, "65536", nullptr},
        {Key::ENTERSET, "2", "2"},
        {Key::ENTERSET, "3", nullptr},
        {Key::BTBKYENTERSET, "2", nullptr},
        {Key::LOGPX, "1", "1"},
        {Key::FXPGPL, "41", "41"},
        {Key::FXPGPL, "4.5", nullptr},
        {Key::FXPGPL, "", nullptr},
        {Key::FXPGPL, "0", nullptr},
        {Key::NETMAXCONN, "4097", nullptr},
        {Key::FXPGHS, "101", nullptr},
        {Key::JSF, "1", "1"},
        {Key::DLLX, "3", nullptr},
        {Key::TRBT, "0", "0"},
        {Key::TRBT, "yes", "1"},
        {Key::TRBT, "OFF", "0"},
        {Key::JJXSET, "5", "1"},
        {Key::KSCOLOR, "maybe", nullptr},
        {Key::DISTIME, "21:5", "21:05:00"},
        {Key::DISTIME, "9:30:15", "09:30:15"},
        {Key::DISTIME, "25:00", nullptr},
        {Key::KJJ, "1, 0,2,3,4,5,6,7,8,9,10,11", "1,0,2,3,4,5,6,7,8,9,10,11"},
        {Key::KJJ, "0,0,2,3,4,5,6,7,8,9,10,11", nullptr}, // F1 and F2 both 鼠
        {Key::KJJ, "0,1,2", nullptr},
        {Key::KJJ, "0,1,2,3,4,5,6,7,8,9,10,12", nullptr},
        {Key::FXSORT, "风险 desc", "风险 DESC"},
        {Key::FXSORT, "HM", "HM ASC"},
        {Key::FXSORT, "ID ASC", nullptr},
        {Key::SOFTNAME, "  我的软件 ", "我的软件"},
        {Key::TITLE, "两行\n标题", nullptr},
        {Key::WZ, "", ""},
    };
    for (const Case &c : cases) {
        QString stored, message;
        const bool ok = Settings::validate(c.key, QString::fromUtf8(c.typed), &stored, &message);
        const std::string what = Settings::name(c.key).toStdString() + "=" + c.typed;
        if (c.stored) {
            EXPECT_TRUE(ok) << what << " " << message.toStdString();
            EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << what;
        } else {
            EXPECT_FALSE(ok) << what;
            // Every refusal message begins with the key's name.
            EXPECT_TRUE(message.startsWith(Settings::name(c.key))) << what << " " << message.toStdString();
        }
    }
}

TEST(Settings, KeysAreFoundByNameAndRefusedValuesAreNotWritten)
{
    // Name lookup ignores letter case.
    EXPECT_EQ(Settings::keyFromName(QStringLiteral("declen")), Key::DECLEN);
    EXPECT_EQ(Settings::keyFromName(QStringLiteral("DATArefresh")), Key::DATArefresh);
    EXPECT_FALSE(Settings::keyFromName(QStringLiteral("NOSUCHKEY")).has_value());
    const QList<Key> keys = Settings::allKeys();
    for (int i = 0; i < keys.size(); ++i) {
        // allKeys lists the keys in enum order, so index i is the key with value i.
        EXPECT_EQ(keys.at(i), static_cast<Key>(i)) << "the table follows the enum";
        EXPECT_EQ(Settings::keyFromName(Settings::name(keys.at(i))), keys.at(i));
    }

    QTemporaryDir dir;
    Settings &s = Settings::instance();
    s.open(dir.filePath(QStringLiteral("Config.ini")));
    QString message;
    // A refused value is neither applied nor written; the file is not even created.
    EXPECT_FALSE(s.setChecked(Key::DECLEN, QStringLiteral("3"), &message));
    EXPECT_EQ(s.integer(Key::DECLEN), -1);
    EXPECT_FALSE(QFile::exists(s.filePath()));
    EXPECT_TRUE(s.setChecked(Key::DECLEN, QStringLiteral("0"), &message));
    // After an accepted setChecked, reopening reads the stored 0 back.
    s.open(s.filePath());
    EXPECT_EQ(s.integer(Key::DECLEN), 0);
}
