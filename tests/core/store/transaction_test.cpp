#include "TestDatabase.h"

#include "store/ChangeNotice.h"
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

// What follows a change goes out once the change is durable, and never for work rolled back.
class AfterCommitTest : public TransactionTest {
protected:
    void TearDown() override
    {
        setChangeSink({});
        TransactionTest::TearDown();
    }
    QStringList ran;
    void later(const QString &what)
    {
        Transaction::afterCommit([this, what] { ran << what; });
    }
};

TEST_P(AfterCommitTest, RunsAfterTheOutermostCommitOnly)
{
    {
        Transaction outer;
        later(QStringLiteral("outer"));
        {
            Transaction kept;
            later(QStringLiteral("kept savepoint"));
            ASSERT_TRUE(kept.commit());
        }
        {
            Transaction dropped;
            later(QStringLiteral("dropped savepoint"));
        }
        EXPECT_TRUE(ran.isEmpty()); // a committed savepoint is not yet durable
        // The work can write on its own: the write lock is free by then.
        Transaction::afterCommit([] { add(QStringLiteral("written after")); });
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("outer"), QStringLiteral("kept savepoint")}));
    EXPECT_EQ(count(), 1);

    ran.clear();
    {
        Transaction rolledBack;
        later(QStringLiteral("never"));
    }
    later(QStringLiteral("at once")); // no transaction open: the change is committed already
    EXPECT_EQ(ran, QStringList{QStringLiteral("at once")});
}

TEST_P(AfterCommitTest, ChangesGoOutOncePerTransaction)
{
    QList<QList<DataChange>> heard;
    setChangeSink([&heard](const QList<DataChange> &changes) { heard << changes; });
    {
        Transaction tx;
        noteChange(ChangeKind::Orders, QStringLiteral("甲"));
        {
            Transaction savepoint;
            noteChange(ChangeKind::Orders, QStringLiteral("乙"));
        } // rolled back: 乙 is not heard of
        {
            Transaction savepoint;
            noteChange(ChangeKind::Orders, QStringLiteral("甲"));
            noteChange(ChangeKind::Odds, QStringLiteral("丙"));
            ASSERT_TRUE(savepoint.commit());
        }
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0],
              (QList<DataChange>{{ChangeKind::Orders, QStringLiteral("甲")},
                                 {ChangeKind::Odds, QStringLiteral("丙")}}));

    heard.clear();
    {
        Transaction rolledBack;
        noteChange(ChangeKind::Reports);
    }
    EXPECT_TRUE(heard.isEmpty());
    noteChange(ChangeKind::Bills, QStringLiteral("甲")); // a statement that committed on its own
    EXPECT_EQ(heard, (QList<QList<DataChange>>{{{ChangeKind::Bills, QStringLiteral("甲")}}}));
}

LHC_INSTANTIATE_BACKENDS(AfterCommitTest);
