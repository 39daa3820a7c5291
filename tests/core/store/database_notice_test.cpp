/*
 * Tests the text that stations send each other on the database's notification channel.
 * changePayload builds that text from a station id and a DataChange. readChangePayload turns it
 * back into a StationNotice, or returns nothing and gives a reason when it is passed a QString
 * pointer. A payload must read back unchanged, drop a client name longer than kMaxNoticeClient,
 * and be refused unless it is a short JSON object with a 32-character hex station id, a known kind
 * and a string client.
 */
#include "store/DatabaseNotice.h"

#include <gtest/gtest.h>

using namespace lhc;

namespace {
// 32 hex digits: the form a station id must have to be accepted.
const QString kStation = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
}

TEST(DatabaseNotice, PayloadReadsBackAsItWasSent)
{
    for (const DataChange &change :
         {DataChange{ChangeKind::Orders, QStringLiteral("张三")}, DataChange{ChangeKind::Accounts, QString()},
          DataChange{ChangeKind::Period, QStringLiteral("a \"quoted\" name\n")}}) {
        const QString payload = changePayload(kStation, change);
        const std::optional<StationNotice> notice = readChangePayload(payload);
        ASSERT_TRUE(notice) << payload.toStdString();
        EXPECT_EQ(notice->station, kStation);
        EXPECT_EQ(notice->changes, QList<DataChange>{change});
        EXPECT_EQ(notice->source, StationNotice::Source::Database);
    }
    // Every kind has a name that reads back.
    for (int k = 0; k <= static_cast<int>(ChangeKind::Period); ++k)
        EXPECT_EQ(changeKindFromName(changeKindName(static_cast<ChangeKind>(k))), static_cast<ChangeKind>(k));
}

TEST(DatabaseNotice, AnOverlongClientNameIsLeftOutSoThePayloadStaysShort)
{
    // A name one character over the limit is dropped whole, not cut short. The notice still
    // reports an orders change, but for no client.
    const QString payload = changePayload(kStation,
                                          {ChangeKind::Orders, QString(kMaxNoticeClient + 1, QLatin1Char('x'))});
    EXPECT_LT(payload.size(), 100);
    const std::optional<StationNotice> notice = readChangePayload(payload);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->changes, (QList<DataChange>{{ChangeKind::Orders, QString()}}));
}

// Any user of the database can send on the channel: what is not a notice of this program is refused.
TEST(DatabaseNotice, ForeignPayloadsAreRefusedWithTheirReason)
{
    const struct {
        const char *payload;
        const char *reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"REFRESH", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"kind":"orders"})", "no station id"},
        {R"({"station":"0123","kind":"orders"})", "no station id"},
        {R"({"station":"0123456789ABCDEF0123456789ABCDEZ","kind":"orders"})", "no station id"},
        {R"({"station":"0123456789ABCDEF0123456789ABCDEF","kind":"drop table"})", "unknown kind"},
        {R"({"station":"0123456789ABCDEF0123456789ABCDEF"})", "unknown kind"},
        {R"({"station":"0123456789ABCDEF0123456789ABCDEF","kind":"orders","client":7})", "bad client"},
    };
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(readChangePayload(QString::fromUtf8(c.payload), &reason)) << c.payload;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.payload;
    }
    QString reason;
    // 9000 blanks are refused as too long, before any JSON is read.
    EXPECT_FALSE(readChangePayload(QString(9000, QLatin1Char(' ')), &reason));
    EXPECT_EQ(reason, QStringLiteral("too long"));
}
