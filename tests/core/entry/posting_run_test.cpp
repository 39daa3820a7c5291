/*
 * Drives PostRun with scripted outcomes to pin down how a run of orders reacts to each result. A
 * submit callback records each order's item and returns the next scripted status. A notice
 * callback flattens what the run reports: a refusal as its reason alone, anything else as
 * caption|text. For orders made alone, a refusal stops the run and an empty reason is not told,
 * while a failure is told under the given caption and the run goes on. For combined orders neither
 * ends the run, and a failure is told under its own caption with the order's method, item and
 * amount before the error.
 */
#include "entry/PostingRun.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lhc;

namespace {

// Each order carries a one-letter item, so the submitted list shows which orders were sent and in
// what order.
TXzRec order(const QString &item)
{
    TXzRec o;
    o.XzMethod = QStringLiteral("每注");
    o.XzItem = item;
    o.XzJe = 10;
    return o;
}

QStringList texts(const std::vector<const char *> &items)
{
    QStringList out;
    for (const char *t : items)
        out << QString::fromUtf8(t);
    return out;
}

TEST(PostingRun, ARefusalEndsARunOfOrdersMadeAloneButNotOfCombinedOnes)
{
    using S = SubmitOutcome::Status;
    const struct {
        const char *what;
        RunKind kind;
        // One outcome per order, consumed in submission order; the count of submitted orders so
        // far picks the next one.
        std::vector<std::pair<S, const char *>> outcomes; // per order, in turn
        int posted;
        std::vector<const char *> submitted;
        std::vector<const char *> told; // caption|text, or the reason of a refusal
    } cases[] = {
        {"all posted", RunKind::Alone, {{S::Posted, ""}, {S::Posted, ""}}, 2, {"A", "B"}, {}},
        {"refused with a reason: the rest is not posted",
         RunKind::Alone,
         {{S::Posted, ""}, {S::Refused, "额度不足"}, {S::Posted, ""}},
         1,
         {"A", "B"},
         {"额度不足"}},
        {"declined by the operator: nothing to tell",
         RunKind::Alone,
         {{S::Refused, ""}, {S::Posted, ""}},
         0,
         {"A"},
         {}},
        {"a failure does not end the run",
         RunKind::Alone,
         {{S::Failed, "写入失败"}, {S::Posted, ""}},
         1,
         {"A", "B"},
         {"单注失败|写入失败"}},
        {"combined: a refusal does not end the run",
         RunKind::Combined,
         {{S::Refused, "超出限额"}, {S::Posted, ""}},
         1,
         {"A", "B"},
         {"超出限额"}},
        {"combined: a failure names its order",
         RunKind::Combined,
         {{S::Posted, ""}, {S::Failed, "写入失败"}},
         1,
         {"A", "B"},
         {"下注失败|每注 B 10\r写入失败"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<TXzRec> orders;
        for (size_t i = 0; i < c.outcomes.size(); ++i)
            orders << order(QString(QChar(char16_t(u'A' + i))));
        QStringList submitted, told;
        const int posted = PostRun(
            orders, c.kind, QStringLiteral("单注失败"),
            [&told](const RunNotice &n) {
                told << (n.kind == RunNotice::Refused ? n.text : n.caption + QLatin1Char('|') + n.text);
            },
            [&](const TXzRec &o) {
                submitted << o.XzItem;
                // The second submission makes submitted hold two items, so it reads outcomes[1].
                const auto &[status, message] = c.outcomes.at(submitted.size() - 1);
                return SubmitOutcome{status, QString::fromUtf8(message), o};
            });
        // The posted count includes only Posted outcomes, so a run of Posted, Refused, Posted for
        // orders made alone counts 1: the third order is never submitted.
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(submitted, texts(c.submitted));
        EXPECT_EQ(told, texts(c.told));
    }
}

} // namespace
