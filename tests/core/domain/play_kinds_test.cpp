/*
 * The tests check the digit-to-Chinese helper, the round trip between play kinds and their names,
 * and the builders of counted and linked kind names.
 */
#include "domain/PlayKinds.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(ChineseDigit, ZeroToNineOnly)
{
    EXPECT_EQ(ChineseDigit(0), QStringLiteral("零"));
    EXPECT_EQ(ChineseDigit(6), QStringLiteral("六"));
    // Values outside 0 to 9 give an empty string.
    EXPECT_EQ(ChineseDigit(10), QString());
    EXPECT_EQ(ChineseDigit(-1), QString());
}

TEST(PlayKinds, NamesAndCaptionsReadBack)
{
    for (PlayKind kind : playKinds()) {
        EXPECT_EQ(playKindNamed(playKindName(kind)), kind);
        // A name followed by "数据" still finds the same kind.
        EXPECT_EQ(playKindNamed(playKindName(kind) + QStringLiteral("数据")), kind);
    }
    EXPECT_FALSE(playKindNamed(QStringLiteral("平特数")));
    EXPECT_FALSE(playKindNamed(QString()));
}

TEST(PlayKinds, CountedKinds)
{
    EXPECT_EQ(anyPositionKind(signCountKind(2)), QStringLiteral("平特二肖"));
    EXPECT_EQ(anyPositionKind(tailCountKind(1)), QStringLiteral("平特一尾"));
    EXPECT_EQ(linkedType(QStringLiteral("五不中")), QStringLiteral("特平|五不中"));
}
