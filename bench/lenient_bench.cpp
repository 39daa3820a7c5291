// The lenient reading of a 5,000-line chat text beside the strict reading alone: a text already in
// the strict form (what the lenient reading costs when there is nothing to rewrite) and a text as
// clients type it, beside the strict reading of the text it is rewritten into.
#include "RatioReporter.h"

#include "entry/ChatImport.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lhc;

namespace {

constexpr int kLines = 5000;

// Gives a two-digit number from 01 to 49 that wraps every 49 steps, as n % 49 + 1 padded with a
// zero; for example, n = 8 gives "09", and n = 49 gives "01" again.
QString num(int n)
{
    return QStringLiteral("%1").arg((n % 49) + 1, 2, 10, QLatin1Char('0'));
}

// Moves each ASCII digit by 0xFEE0 to its full-width form ('5', U+0035, becomes U+FF15) and leaves
// every other character alone.
QString fullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    return out;
}

// Lines as clients type them, each kind of rewriting in turn.
QString clientText()
{
    const QStringList signs = {QStringLiteral("鼠马"), QStringLiteral("龙虎兔"), QStringLiteral("猴鸡狗")};
    const QStringList numerals = {QStringLiteral("二十"), QStringLiteral("五十"), QStringLiteral("一百"),
                                  QStringLiteral("两百")};
    QStringList lines;
    // Cycles through eight kinds of line by i % 8; n = i * 7 moves the numbers along so that lines
    // of the same kind differ.
    for (int i = 0; i < kLines; ++i) {
        const int n = i * 7;
        switch (i % 8) {
        case 0:
            // Kind 0 at i = 0 reads "01 02 03各10".
            lines << num(n) + u' ' + num(n + 1) + u' ' + num(n + 2) + QStringLiteral("各") +
                    QString::number(i % 90 + 10);
            break;
        case 1:
            // The first number is left unpadded; at i = 1 (n = 7) the line reads "8号50元 11号30块".
            lines << QString::number(n % 49 + 1) + QStringLiteral("号50元 ") + num(n + 3) + QStringLiteral("号30块");
            break;
        case 2:
            lines << num(n) + QStringLiteral("，") + num(n + 5) + QStringLiteral("，") + num(n + 9) +
                    QStringLiteral("每个20块");
            break;
        case 3:
            // Both the digits and the separator (the ideographic space U+3000) are full-width
            // here, so the lenient reading has to normalise both.
            lines << fullWidth(num(n) + QStringLiteral("　") + num(n + 4)) + QStringLiteral("各") +
                    fullWidth(QStringLiteral("50")) + u'元';
            break;
        case 4:
            lines << signs[i % signs.size()] + QStringLiteral("各") + QString::number(i % 40 + 5);
            break;
        case 5:
            lines << QStringLiteral("二中二 ") + num(n) + u' ' + num(n + 1) + QStringLiteral("=10");
            break;
        case 6:
            lines << num(n) + QStringLiteral("=20 ") + num(n + 8) + QStringLiteral("=30元 龙=100");
            break;
        default:
            lines << num(n) + u'.' + num(n + 2) + u'.' + num(n + 6) + QStringLiteral("各") +
                    numerals[i % numerals.size()];
            break;
        }
    }
    return lines.join(u'\n');
}

// Lines already in the strict form: single numbers, groups, bundles and a linked section.
QString strictText()
{
    QStringList lines;
    // Writes kLines - 1 lines; line kLines / 2 is a section header, and every line after it
    // belongs to that section.
    for (int i = 0; i < kLines - 1; ++i) {
        const int n = i * 5;
        if (i == kLines / 2)
            lines << QStringLiteral("上报平码数据:");
        else if (i > kLines / 2)
            lines << QStringLiteral("二全中 ") + num(n) + u' ' + num(n + 1) + QStringLiteral("=10 总双=100");
        else
            lines << num(n) + QStringLiteral("=20 ") + num(n + 1) + QStringLiteral("=30 ") + num(n + 2) +
                    QStringLiteral("=5 龙=100 大=50 三肖龙虎兔=100");
    }
    return lines.join(u'\n');
}

// Counts the entries of all four lists, so both readings are compared on one total.
qsizetype entries(const ParsedChat &p)
{
    return p.single.size() + p.bundle.size() + p.linked.size() + p.anyPosition.size();
}

// Each iteration parses the whole text afresh; a refused text stops the run with the parser's
// message, and the count of the last pass is checked against the count from texts().
void read(benchmark::State &state, const QString &text, bool lenient, qsizetype expected)
{
    ChatFormat format;
    format.lenient = lenient;
    qsizetype count = 0;
    for (auto _ : state) {
        const ParsedChat parsed = ParseChatText(text, format);
        if (!parsed.ok) {
            state.SkipWithError(parsed.message.text.toStdString().c_str());
            break;
        }
        count = entries(parsed);
        benchmark::DoNotOptimize(count);
    }
    // The lenient reading must give exactly the entries of the strict one.
    if (count != expected)
        state.SkipWithError("the readings differ");
    state.counters["entries"] = double(count);
    // Bytes are counted as UTF-8, so the throughput figure reflects the encoded size of the chat
    // text.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// The default initialisers build both texts; the rewritten text and the entry counts are filled in
// once by texts().
struct Texts {
    QString strict = strictText();
    QString client = clientText();
    QString clientRewritten;
    qsizetype strictEntries = 0;
    qsizetype clientEntries = 0;
};

const Texts &texts()
{
    // The function-local static is built on the first call, which main makes before any benchmark
    // runs, so the setup parses stay out of the timings.
    static const Texts t = [] {
        Texts t;
        ChatFormat lenient;
        lenient.lenient = true;
        const ParsedChat client = ParseChatText(t.client, lenient);
        // The strict form produced by the lenient reading becomes the input of
        // BM_Strict_ClientText, so both client benchmarks must yield clientEntries.
        t.clientRewritten = client.reading.strictText();
        // A count of -1 marks a refused text, which main turns into exit status 1.
        t.clientEntries = client.ok ? entries(client) : -1;
        const ParsedChat strict = ParseChatText(t.strict, ChatFormat{});
        t.strictEntries = strict.ok ? entries(strict) : -1;
        return t;
    }();
    return t;
}

void BM_Strict_StrictText(benchmark::State &state)
{
    read(state, texts().strict, false, texts().strictEntries);
}
void BM_Lenient_StrictText(benchmark::State &state)
{
    read(state, texts().strict, true, texts().strictEntries);
}
void BM_Strict_ClientText(benchmark::State &state)
{
    read(state, texts().clientRewritten, false, texts().clientEntries);
}
void BM_Lenient_ClientText(benchmark::State &state)
{
    read(state, texts().client, true, texts().clientEntries);
}

BENCHMARK(BM_Strict_StrictText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lenient_StrictText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strict_ClientText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lenient_ClientText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (texts().strictEntries < 0 || texts().clientEntries < 0) {
        std::fprintf(stderr, "a bench text is refused\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(
        [](const std::string &name) {
            // Pairs each lenient benchmark with the strict one of the same suffix: 11 is the
            // length of "BM_Lenient_", so "BM_Lenient_ClientText" maps to "BM_Strict_ClientText",
            // and any other name maps to an empty string.
            return name.rfind("BM_Lenient_", 0) == 0 ? "BM_Strict_" + name.substr(11) : std::string();
        },
        [](const std::string &name, double ms, double strictMs) {
            // Prints the suffix, for example "StrictText", with the lenient time and its ratio to
            // the paired strict time.
            std::fprintf(stdout, "%s: lenient %.1f ms = %.2f x strict alone (goal: within 2 x)\n",
                         name.substr(11).c_str(), ms, ms / strictMs);
        });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.status();
}
