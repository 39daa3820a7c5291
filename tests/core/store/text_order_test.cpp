// Lists come in the same order from both engines, also from a PostgreSQL server whose default
// collation follows Chinese (pinyin: 李 before 张, 马 before 猪), where texts sorted otherwise.
#include "TestDatabase.h"

#include "admin/Operators.h"
#include "app/Runtime.h"
#include "entry/TextFormats.h"
#include "exposure/ReportBatch.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QTemporaryDir>

using namespace lhc;

namespace {

// Byte order (SQLite's) against pinyin: 张 (U+5F20) before 李 (U+674E), 猪 (U+732A) before 马 (U+9A6C).
const QString kZhang = QStringLiteral("张三");
const QString kLi = QStringLiteral("李四");

enum class Server { Sqlite, ChinesePostgres };

class TextOrder : public testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(initDataDir(m_dir.path()));
        QString message;
        if (GetParam() == Server::Sqlite) {
            ASSERT_TRUE(ConnectDb(LoginType::Local, QString(), &message)) << message.toStdString();
            return;
        }
        if (!test::postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        m_pg = std::make_unique<test::FreshPostgresDatabase>(QStringLiteral(
            "TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-Hans-CN'"));
        ASSERT_TRUE(m_pg->ok()) << m_pg->error().toStdString();
        ASSERT_TRUE(ConnectDb(LoginType::Shared, m_pg->url(), &message)) << message.toStdString();
    }
    void TearDown() override { Database::instance().close(); }

    // Two of each kind of text, entered in pinyin order.
    static void enterTexts()
    {
        QString message;
        ASSERT_TRUE(addOperator(kLi, QStringLiteral("pw"), &message)) << message.toStdString();
        ASSERT_TRUE(addOperator(kZhang, QStringLiteral("pw"), &message)) << message.toStdString();
        for (const QString &item : {QStringLiteral("马"), QStringLiteral("猪")})
            ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 金额) "
                                             "VALUES (?, '2026-12-13 20:00:00', '玩家', '散客', '平特一肖', ?, 10)"),
                              {item, item}));
    }
    static QStringList listed()
    {
        QStringList texts = operatorNames();
        for (const ReportEntry &e : LoadPtsj().entries)
            texts << e.item;
        return texts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<test::FreshPostgresDatabase> m_pg;
};

} // namespace

TEST_P(TextOrder, TextsSortByTheirCharactersCodes)
{
    enterTexts();
    // 主 (U+4E3B) of the host operator comes first too.
    const QStringList expected = {kHostOperator, kZhang, kLi, QStringLiteral("猪"), QStringLiteral("马")};
    EXPECT_EQ(listed(), expected);

    if (GetParam() != Server::ChinesePostgres)
        return;
    // A database made before keeps its server's collation until the program next opens it.
    ASSERT_TRUE(ExSql(QStringLiteral("ALTER TABLE users ALTER COLUMN 操作员 TYPE TEXT COLLATE \"default\"")));
    ASSERT_TRUE(ExSql(QStringLiteral("ALTER TABLE Plm ALTER COLUMN 项目 TYPE TEXT COLLATE \"default\"")));
    ASSERT_NE(listed(), expected) << "the server sorts by pinyin";
    QString message;
    ASSERT_TRUE(ConnectDb(LoginType::Shared, m_pg->url(), &message)) << message.toStdString();
    EXPECT_EQ(listed(), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, TextOrder, testing::Values(Server::Sqlite, Server::ChinesePostgres),
                         [](const testing::TestParamInfo<Server> &info) {
                             return info.param == Server::Sqlite ? std::string("SQLite")
                                                                 : std::string("ChinesePostgreSQL");
                         });
