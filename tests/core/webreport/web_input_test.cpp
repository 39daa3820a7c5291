// What the operator types into the web-site reporting: addresses, field maps and report items.
#include "webreport/FieldMap.h"
#include "webreport/WebAddress.h"
#include "webreport/WebReportItems.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(WebAddress, OnlyHttpAndHttpsAddressesAreKept)
{
    struct Case {
        const char *typed;
        const char *stored; // nullptr: refused
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"  https://bet.example.com/login?x=1  ", "https://bet.example.com/login?x=1"},
        {"127.0.0.1:8080/bet.html", "http://127.0.0.1:8080/bet.html"},
        {"HTTP://Example.com/", "http://example.com/"},
        {"https://user@example.com/", "https://user@example.com/"},
        {"", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"ftp://example.com/", nullptr},
        {"http://", nullptr},
        {"https://user:secret@example.com/", nullptr}, // the password would be stored in the clear
    };
    for (const Case &c : cases) {
        QString stored, message;
        const bool ok = normaliseWebAddress(QString::fromUtf8(c.typed), &stored, &message);
        EXPECT_EQ(ok, c.stored != nullptr) << c.typed;
        if (ok)
            EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.typed;
        else
            EXPECT_FALSE(message.isEmpty()) << c.typed;
    }
}

TEST(WebAddress, PagesNavigateOnlyToHttpAndHttps)
{
    EXPECT_TRUE(isAllowedWebAddress(QUrl(QStringLiteral("https://example.com/a"))));
    EXPECT_TRUE(isAllowedWebAddress(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    for (const char *url : {"file:///etc/passwd", "javascript:void(0)", "about:blank", "data:text/html,x",
                            "chrome://settings", "view-source:http://example.com/", "mailto:a@example.com"})
        EXPECT_FALSE(isAllowedWebAddress(QUrl(QString::fromLatin1(url)))) << url;
}

TEST(FieldMap, PatternsGiveEachNumberItsSelector)
{
    struct Case {
        const char *pattern;
        int number;
        const char *selector;
    };
    const Case cases[] = {
        {"input[name=\"n{NN}\"]", 7, "input[name=\"n07\"]"},
        {"input[name=\"n{NN}\"]", 49, "input[name=\"n49\"]"},
        {"#amt_{N}", 7, "#amt_7"},
        {"#amt_{N}", 10, "#amt_10"},
        {"tr:nth-child({N}) input.a{NN}", 3, "tr:nth-child(3) input.a03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numberSelector(QString::fromUtf8(c.pattern), c.number), QString::fromUtf8(c.selector)) << c.pattern;
}

TEST(FieldMap, PatternMustPlaceTheNumber)
{
    struct Case {
        const char *pattern;
        const char *submit;
        bool ok;
    };
    const Case cases[] = {
        {"  #amt_{N} ", " #go ", true},
        {"", "", true},              // a site only browsed so far
        {"", "#go", false},          // a button without fields to fill
        {"input.amount", "", false}, // every number would land in one field
        {"#amt_{n}", "", false},
    };
    for (const Case &c : cases) {
        FieldMap map{QString::fromUtf8(c.pattern), QString::fromUtf8(c.submit)};
        QString message;
        EXPECT_EQ(checkFieldMap(&map, &message), c.ok) << c.pattern;
        EXPECT_EQ(message.isEmpty(), c.ok) << c.pattern;
    }
    FieldMap trimmed{QStringLiteral("  #amt_{N} "), QStringLiteral(" #go ")};
    ASSERT_TRUE(checkFieldMap(&trimmed));
    EXPECT_EQ(trimmed.numberPattern, QStringLiteral("#amt_{N}"));
    EXPECT_EQ(trimmed.submitSelector, QStringLiteral("#go"));
    FieldMap tooLong{QStringLiteral("#a{N}") + QString(300, QLatin1Char('x')), {}};
    EXPECT_FALSE(checkFieldMap(&tooLong));
}

TEST(WebReportItems, ReadsTheHandedOverItems)
{
    QList<WebReportItem> items;
    QString message;
    ASSERT_TRUE(parseWebReportItems(QStringLiteral(" 07=200 12=150.5\n3=80,45=0.1，49=9999999 "), &items, &message))
        << message.toStdString();
    ASSERT_EQ(items.size(), 5);
    const QList<int> numbers = {7, 12, 3, 45, 49};
    const QStringList amounts = {QStringLiteral("200"), QStringLiteral("150.5"), QStringLiteral("80"),
                                 QStringLiteral("0.1"), QStringLiteral("9999999")};
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].number, numbers[i]);
        EXPECT_EQ(items[i].amount, amounts[i]);
    }
    EXPECT_DOUBLE_EQ(webReportTotal(items), 10000429.6);
    ASSERT_TRUE(parseWebReportItems(QStringLiteral("  "), &items));
    EXPECT_TRUE(items.isEmpty());
}

TEST(WebReportItems, RefusesWhatCannotBeFilledIn)
{
    for (const char *text : {"07=200 上报散码数据:", "00=10", "50=10", "07=0", "07=-5", "07=10000000", "07=1e5",
                             "07=abc", "07", "07=200 7=100", "107=5"}) {
        QList<WebReportItem> items = {{1, QStringLiteral("1"), 1}};
        QString message;
        EXPECT_FALSE(parseWebReportItems(QString::fromUtf8(text), &items, &message)) << text;
        EXPECT_FALSE(message.isEmpty()) << text;
        EXPECT_EQ(items.size(), 1) << text; // left as it was
    }
}
