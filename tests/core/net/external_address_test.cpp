/*
 * Tests the parsing of answers from address-echo pages and the lookup over a list of pages.
 */
#include "net/ExternalAddress.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(ExternalAddress, ReadsBareAndFramedAnswersAndRefusesAnythingElse)
{
    struct Case {
        const char *answer;
        const char *address;
    };
    const Case cases[] = {
        {" 203.0.113.7\n", "203.0.113.7"},
        {"您的IP是：[198.51.100.2] 来自：某地", "198.51.100.2"},
        {"", ""},
        {"<html>error</html>", ""},
        {"您的IP是：[198.51.100.2", ""},
        {"2001:db8::1", "2001:db8::1"},
    };
    // An answer counts when it is a bare address, trimmed, or one inside square brackets; markup,
    // an unclosed bracket or nothing gives an empty string.
    for (const Case &c : cases)
        EXPECT_EQ(parseAddressAnswer(QByteArray(c.answer)), QString::fromUtf8(c.address)) << c.answer;
}

TEST(ExternalAddress, UnreachablePagesGiveNoAddress)
{
    // Port 9 on the loopback refuses at once: no network is needed for this.
    EXPECT_TRUE(
        LookupExternalAddress({QStringLiteral("http://127.0.0.1:9/ip"), QStringLiteral("not a url")}, 2000).isEmpty());
}
