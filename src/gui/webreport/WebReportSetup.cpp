/*
 * Hooks the web-site reporting screen into the keep/report screen, creating it on first use and
 * reusing it afterwards.
 */
#include "webreport/WebReportSetup.h"

#include "exposure/WebReportOpener.h"
#include "webreport/Tfrm_WebReport.h"

#include <unistd.h>

namespace lhc {

void installWebReport()
{
    // An explicit QTWEBENGINE_DISABLE_SANDBOX setting is left as it is. This runs before any
    // browser starts, so the value is read in time.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setWebReportOpener([](QWidget *owner, const QString &items) {
        // Only a direct child of `owner` counts, so each owner keeps one reporting screen. The
        // site list and browser session of that screen live on between reports.
        auto *screen = owner->findChild<Tfrm_WebReport *>(QString(), Qt::FindDirectChildrenOnly);
        if (!screen)
            screen = new Tfrm_WebReport(owner);
        screen->showItems(items);
    });
}

} // namespace lhc
