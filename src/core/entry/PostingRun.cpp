/*
 * Posts a list of orders one by one through the given submit function (SubmitOrder when none is
 * given), counting the ones posted. Refusals that carry a reason, and all failures, are passed to
 * `tell` as they happen. A run of kind Alone stops at its first refusal; a Combined run goes
 * through every order.
 */
#include "entry/PostingRun.h"

namespace lhc {

int PostRun(const QList<TXzRec> &orders, RunKind kind, const QString &failureCaption,
            const std::function<void(const RunNotice &)> &tell,
            const std::function<SubmitOutcome(const TXzRec &)> &submit)
{
    int posted = 0;
    for (const TXzRec &order : orders) {
        const SubmitOutcome out = submit ? submit(order) : SubmitOrder(order);
        switch (out.status) {
        case SubmitOutcome::Posted:
            ++posted;
            break;
        case SubmitOutcome::Refused:
            // Nothing of this order is posted; an empty reason is the operator's own no.
            if (!out.message.isEmpty())
                tell({RunNotice::Refused, out.message, QString()});
            // Orders after the refused one are not tried, so the count covers only those before
            // it.
            if (kind == RunKind::Alone)
                return posted;
            break;
        case SubmitOutcome::Failed:
            if (kind == RunKind::Combined)
                tell({RunNotice::Failed, CombinedFailureText(order, out.message), QStringLiteral("下注失败")});
            else
                tell({RunNotice::Failed, out.message, failureCaption});
            break;
        }
    }
    return posted;
}

} // namespace lhc
