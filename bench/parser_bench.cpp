// The bet text parser over about 1 MB of chat text, and the amount evaluator.
#include "entry/BetParser.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The target is 1,048,576 UTF-8 bytes.
constexpr qsizetype kTextBytes = 1 << 20;

// Sections of every kind, repeated until the UTF-8 text reaches 1 MB.
QString sectionedText()
{
    const QString block = QStringLiteral(
        "上报散码数据:\n01=20 02=30 42=50 49=60 龙=100 红波=5 13=2.5\n"
        "上报包特数据:\n大=100 特段01-24=100 三肖龙虎兔=100 三尾尾0尾1尾2=200 鼠,牛=50\n"
        "上报特平数据:\n三肖龙虎兔=100 四尾尾0尾3尾4尾7=100\n"
        "上报平码数据:\n平码 05=50 五不中 03 04 05 06 07=100 三中二 02 03 04=300 总双=100\n");
    QString text;
    // Appends 64 blocks at a time until the UTF-8 size reaches the target, so the text ends on a
    // whole block and can overshoot by up to 64 blocks.
    while (text.toUtf8().size() < kTextBytes)
        text += block.repeated(64);
    return text;
}

// Unmarked single numbers and bundle-specials, one chat message per line.
QString unmarkedText()
{
    QString text;
    int n = 0;
    // This compares UTF-16 length rather than UTF-8 bytes; the lines are ASCII apart from 大, so
    // the result stays close to 1 MB.
    while (text.size() < kTextBytes) {
        QStringList line;
        for (int i = 0; i < 12; ++i, ++n)
            line << QStringLiteral("%1=%2").arg(n % 49 + 1, 2, 10, QLatin1Char('0')).arg(n % 500 + 1);
        line << QStringLiteral("大=100");
        text += line.join(u' ') + u'\n';
    }
    return text;
}

void parseAll(benchmark::State &state, const QString &text)
{
    qsizetype entries = 0;
    for (auto _ : state) {
        // The lists are fresh in every iteration, so entries never pile up across runs.
        QStringList single, bundle, linked, any;
        const bool ok = lhc::ParseBetText(text, single, bundle, u' ', u'=', false, linked, any);
        if (!ok)
            state.SkipWithError("text refused");
        entries = single.size() + bundle.size() + linked.size() + any.size();
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_ParseSectionedText(benchmark::State &state)
{
    parseAll(state, sectionedText());
}
BENCHMARK(BM_ParseSectionedText)->Unit(benchmark::kMillisecond);

void BM_ParseUnmarkedText(benchmark::State &state)
{
    parseAll(state, unmarkedText());
}
BENCHMARK(BM_ParseUnmarkedText)->Unit(benchmark::kMillisecond);

void BM_EvalAmount(benchmark::State &state)
{
    const QString expr = QStringLiteral("(100+50)*2-30/4+(1.5*(2+3))");
    for (auto _ : state)
        benchmark::DoNotOptimize(lhc::EvalAmount(expr));
}
BENCHMARK(BM_EvalAmount);

} // namespace

BENCHMARK_MAIN();
