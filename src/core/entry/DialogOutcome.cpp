/*
 * Reads the amount box of the same-amount and range dialogs and words the refusal.
 */
#include "entry/DialogOutcome.h"

namespace lhc {

std::optional<double> DialogAmount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that parses to infinity or NaN is refused too.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString DialogAmountError(const QString &text)
{
    return QStringLiteral("“") + text.trimmed() + QStringLiteral("” 不是一个有效的金额数字。");
}

} // namespace lhc
