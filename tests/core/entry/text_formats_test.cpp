/*
 * Tests text formats: a named separator and terminator pair with an example line built from them,
 * kept in a store that starts with one built-in format, 默认格式. The pure helpers build the example,
 * join name and example with ★, and pick which row to select after the list changes. The store
 * tests run per backend. SaveTextFormat refuses empty or clashing characters and taken names,
 * giving a message each time. Only the first character of each is kept, editing keeps the name and
 * the lenient choice, and names with quotes survive save and delete.
 */
#include "TestDatabase.h"

#include "entry/TextFormats.h"

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(TextFormatRules, ExampleLineAndSelection)
{
    // The example always holds the same three entries, 01 at 20, 02 at 30 and 猪 at 40, each closed
    // by the terminator except the last.
    EXPECT_EQ(TextFormatExample(u'=', u' '), u8("01=20 02=30 猪=40"));
    EXPECT_EQ(TextFormatExample(u'/', u';'), u8("01/20;02/30;猪/40"));
    const TextFormat f{u8("微信"), u8("/"), u8(";"), u8("01/20;02/30;猪/40")};
    // TextFormatNameOfLine reads back the part before ★, so a line and its name round-trip.
    EXPECT_EQ(TextFormatLine(f), u8("微信★01/20;02/30;猪/40"));
    EXPECT_EQ(TextFormatNameOfLine(TextFormatLine(f)), u8("微信"));

    // An index past the end or negative selects the last row: 3 with 3 rows gives 2, and -1 also
    // gives 2. With no rows the result is -1.
    EXPECT_EQ(TextFormatToSelect(1, 3), 1);
    EXPECT_EQ(TextFormatToSelect(3, 3), 2); // beyond the end after a deletion: the last one
    EXPECT_EQ(TextFormatToSelect(-1, 3), 2);
    EXPECT_EQ(TextFormatToSelect(0, 0), -1);
}

class TextFormatStore : public DatabaseTest {};

TEST_P(TextFormatStore, SaveRefusesBrokenFormats)
{
    struct Case {
        const char *name, *separator, *terminator;
        bool adding;
        const char *message;
    };
    const Case cases[] = {
        {"", "=", " ", true, "格式名称不能为空。"},
        {"  ", "=", " ", true, "格式名称不能为空。"},
        {"新", "", " ", true, "间隔符不能为空。"},
        {"新", "=", "", true, "结束符不能为空。"},
        {"新", "=", "=", true, "间隔符和结束符不能相同。"},
        {"新", "==", "=;", true, "间隔符和结束符不能相同。"}, // only the first characters count
        {"默认格式", "/", ";", true, "该格式名称已经存在，请重新命名一个名称。"},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_FALSE(SaveTextFormat(u8(c.name), u8(c.separator), u8(c.terminator), c.adding, &message)) << c.message;
        EXPECT_EQ(message, u8(c.message)) << c.name << "|" << c.separator << "|" << c.terminator;
    }
    // After all the refusals only the built-in format is left, so no refused save wrote anything.
    ASSERT_EQ(LoadTextFormats().size(), 1);
}

TEST_P(TextFormatStore, AddEditAndDelete)
{
    QString message;
    // The separator "/x" is stored as "/", and the example is built from the stored character.
    ASSERT_TRUE(SaveTextFormat(u8("微信"), u8("/x"), u8(";"), true, &message)) << message.toStdString();
    QList<TextFormat> formats = LoadTextFormats();
    ASSERT_EQ(formats.size(), 2);
    const auto added = std::find_if(formats.begin(), formats.end(),
                                    [](const TextFormat &f) { return f.name == u8("微信"); });
    ASSERT_NE(added, formats.end());
    EXPECT_EQ(added->separator, u8("/"));
    EXPECT_EQ(added->terminator, u8(";"));
    EXPECT_EQ(added->example, u8("01/20;02/30;猪/40"));

    // Editing keeps the name and rewrites separator, terminator and example.
    ASSERT_TRUE(SaveTextFormat(u8("微信"), u8(":"), u8(","), false, &message));
    formats = LoadTextFormats();
    ASSERT_EQ(formats.size(), 2);
    const auto edited = std::find_if(formats.begin(), formats.end(),
                                     [](const TextFormat &f) { return f.name == u8("微信"); });
    ASSERT_NE(edited, formats.end());
    EXPECT_EQ(edited->separator, u8(":"));
    EXPECT_EQ(edited->terminator, u8(","));
    EXPECT_EQ(edited->example, u8("01:20,02:30,猪:40"));

    EXPECT_TRUE(DeleteTextFormat(u8("微信")));
    formats = LoadTextFormats();
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].name, u8("默认格式"));
}

TEST_P(TextFormatStore, NamesWithQuotesAreStoredAsTyped)
{
    QString message;
    const QString name = u8("a'b\"c");
    // The name has both quote kinds, and it must be found again by DeleteTextFormat exactly as
    // typed.
    ASSERT_TRUE(SaveTextFormat(name, u8("="), u8(" "), true, &message));
    EXPECT_EQ(LoadTextFormats().size(), 2);
    EXPECT_TRUE(DeleteTextFormat(name));
    EXPECT_EQ(LoadTextFormats().size(), 1);
}

TEST_P(TextFormatStore, LenientReadingIsKeptPerFormatAndOffForTheBuiltInOne)
{
    QString message;
    ASSERT_TRUE(SaveTextFormat(u8("微信"), u8("/"), u8(";"), true, &message));
    // A new format starts with lenient reading off, and the built-in one stays off throughout.
    for (const TextFormat &f : LoadTextFormats())
        EXPECT_FALSE(f.lenient) << f.name.toStdString();
    ASSERT_TRUE(SetTextFormatLenient(u8("微信"), true));
    // Editing the characters keeps the choice.
    ASSERT_TRUE(SaveTextFormat(u8("微信"), u8(":"), u8(","), false, &message));
    for (const TextFormat &f : LoadTextFormats())
        EXPECT_EQ(f.lenient, f.name == u8("微信")) << f.name.toStdString();
    ASSERT_TRUE(SetTextFormatLenient(u8("微信"), false));
    for (const TextFormat &f : LoadTextFormats())
        EXPECT_FALSE(f.lenient) << f.name.toStdString();
    // Setting the flag on a name that does not exist reports failure.
    EXPECT_FALSE(SetTextFormatLenient(u8("没有"), true));
}

LHC_INSTANTIATE_BACKENDS(TextFormatStore);
