/*
 * Holds one process-wide opener in a function-local static; openWebReport does nothing until
 * setWebReportOpener installs a callable.
 */
#include "exposure/WebReportOpener.h"

namespace lhc {

namespace {

WebReportOpener &opener()
{
    static WebReportOpener installed;
    return installed;
}

} // namespace

void setWebReportOpener(WebReportOpener opener_)
{
    opener() = std::move(opener_);
}

bool hasWebReportOpener()
{
    return bool(opener());
}

void openWebReport(QWidget *owner, const QString &items)
{
    if (opener())
        opener()(owner, items);
}

} // namespace lhc
