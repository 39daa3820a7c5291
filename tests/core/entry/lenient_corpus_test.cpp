// The lenient reading against a corpus of chat texts (lenient_corpus.tsv): each text with the
// strict text it becomes, or the start of its refusal.
#include "entry/ChatImport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// One corpus row: its 1-based line in the TSV file, used in failure messages; the chat text; and
// either the strict text it must become or "!" followed by the start of its refusal message.
struct CorpusCase {
    int line;
    QString written;
    QString expected;
};

// Turns the two-character sequences \n and \r into real line breaks, so one TSV line can hold a
// multi-line chat text.
QString unescaped(const QString &text)
{
    QString out = text;
    return out.replace(QStringLiteral("\\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\\r"), QStringLiteral("\r"));
}

// If the file cannot be opened, the failure is recorded and the empty read yields no cases. Blank
// lines and lines starting with # are skipped but still counted, so the numbers match the file. A
// row without exactly two tab-separated columns fails the test and is dropped.
QList<CorpusCase> corpus()
{
    QFile file(QStringLiteral(LHC_TEST_SOURCE_DIR "/lenient_corpus.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QList<CorpusCase> cases;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        EXPECT_EQ(columns.size(), 2) << "lenient_corpus.tsv:" << number;
        if (columns.size() == 2)
            cases.append({number, unescaped(columns[0]), unescaped(columns[1])});
    }
    return cases;
}

} // namespace

TEST(LenientCorpus, EveryTextReadsAsTheTableSays)
{
    ChatFormat format;
    format.lenient = true;
    int read = 0;
    int refused = 0;
    for (const CorpusCase &c : corpus()) {
        const ParsedChat parsed = ParseChatText(c.written, format);
        const std::string where = "lenient_corpus.tsv:" + std::to_string(c.line) + " " + c.written.toStdString();
        // A "!" row passes only when parsing fails and the message begins with the rest of the
        // column. Any other row must parse, and its strictText must equal the column exactly.
        if (c.expected.startsWith(u'!')) {
            ++refused;
            EXPECT_FALSE(parsed.ok) << where;
            EXPECT_TRUE(parsed.message.text.startsWith(c.expected.mid(1)))
                << where << "\n  refused with: " << parsed.message.text.toStdString();
            continue;
        }
        ++read;
        EXPECT_TRUE(parsed.ok) << where << "\n  refused with: " << parsed.message.text.toStdString();
        EXPECT_EQ(parsed.reading.strictText().toStdString(), c.expected.toStdString()) << where;
    }
    std::printf("corpus: %d texts read, %d refused\n", read, refused);
}
