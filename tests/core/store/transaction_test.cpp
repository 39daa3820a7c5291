#include "TestDatabase.h"

#include "store/DataAccess.h"
#include "store/Database.h"

using namespace lhc;
using lhc::test::DatabaseTest;

class TransactionTest : public DatabaseTest {
protected:
    static void add(const QString &sbdh)
    {
        Database::instance().exec(QStringLiteral("INSERT INTO Ysbsj (上报单号) VALUES (?)"), {sbdh});
    }
    static int count() { return GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")); }
};

// An operation with its own transaction run inside a caller's: its work stays with the caller.
TEST_P(TransactionTest, InnerTransactionsFollowTheOuterOne)
{
    {
        Transaction outer;
        add(QStringLiteral("A"));
        {
            Transaction inner;
            add(QStringLiteral("B"));
            ASSERT_TRUE(inner.commit());
        }
        // outer ends without commit
    }
    EXPECT_EQ(count(), 0);

    {
        Transaction outer;
        add(QStringLiteral("A"));
        {
            Transaction inner;
            add(QStringLiteral("B"));
        } // inner rolled back alone
        {
            Transaction inner;
            EXPECT_THROW(Database::instance().exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)")), DbError);
        } // a failed statement inside the inner one leaves the outer usable
        add(QStringLiteral("C"));
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上报单号 = 'B'")), 0);

    {
        Transaction next; // a fresh top-level transaction after the nested ones ended
        add(QStringLiteral("D"));
        ASSERT_TRUE(next.commit());
    }
    EXPECT_EQ(count(), 3);
}

LHC_INSTANTIATE_BACKENDS(TransactionTest);
