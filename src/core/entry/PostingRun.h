#pragma once

#include "entry/EntryRules.h"

#include <QList>
#include <QString>

#include <functional>

namespace lhc {

// How the orders of one entry are posted, one after the other.
enum class RunKind {
    // The orders of one selection: a refusal (the gate, or the operator declining) ends the run.
    Alone,
    // One order per group, made together: every order is tried, and a failure names its order.
    Combined,
};

// What the screen shows while a run goes on: a refusal's reason ("提示" box) or a failure.
struct RunNotice {
    enum Kind { Refused, Failed } kind = Refused;
    QString text;
    QString caption; // of a failure
};

// Posts `orders` in turn through `submit` (SubmitOrder unless given) and tells each refusal with
// a reason and each failure, as it happens. A failure of a run of orders made alone is captioned
// `failureCaption`. Returns how many were posted.
int PostRun(const QList<TXzRec> &orders, RunKind kind, const QString &failureCaption,
            const std::function<void(const RunNotice &)> &tell,
            const std::function<SubmitOutcome(const TXzRec &)> &submit = {});

} // namespace lhc
