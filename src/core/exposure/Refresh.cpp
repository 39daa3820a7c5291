/*
 * Computes everything the main window repaints after a data change in one call: the current name's
 * client page and total, the summary page, and the risk grid with the final keep colours. The call
 * holds a recursive process-wide lock and one ReadSnapshot throughout, and loads the keep figures
 * once for both the keep summary and computeRisk. Only the client and summary pages named in the
 * request are loaded.
 */
#include "exposure/Refresh.h"

#include "app/Settings.h"
#include "store/Database.h"

#include <QMutex>

namespace lhc {

namespace {

QRecursiveMutex &refreshLock()
{
    // A recursive mutex lets a thread that already holds the lock take it again without
    // deadlocking.
    static QRecursiveMutex m;
    return m;
}

} // namespace

RefreshRequest defaultRefreshRequest(const QString &name)
{
    RefreshRequest r;
    r.name = name;
    r.trbt = Settings::instance().flag(Key::TRBT);
    return r;
}

RefreshResult RefreshFigures(const RefreshRequest &request)
{
    // Locked before the snapshot exists; destruction runs in reverse order, so the snapshot ends
    // before the lock is released.
    QMutexLocker refresh(&refreshLock());
    ReadSnapshot snapshot;
    const Settings &settings = Settings::instance();
    RefreshResult result;

    // Without a name the client fields stay empty and nameTotal keeps its default with an empty
    // text.
    if (!request.name.isEmpty()) {
        switch (request.clientPage) {
        case ClientPage::SanMa:
            result.nameNumbers = LoadNumberFigures(kViewSingle, request.name, request.trbt);
            break;
        case ClientPage::BaoTe:
            result.nameLines = LoadNameLines(ItemTable::Baote, request.name);
            break;
        case ClientPage::PingMa:
            result.nameLines = LoadNameLines(ItemTable::Plm, request.name);
            break;
        }
        result.nameTotal = LoadNameTotal(request.name);
    }

    // The keep figures feed both the keep summary and the risk grid: one GetSmhz for both.
    const NumberFigures keepFigures = LoadNumberFigures(request.keepView, QString(), request.trbt);
    switch (request.summaryPage) {
    case SummaryPage::SanMa: {
        const bool alert = settings.flag(Key::JJXSET);
        result.keep = buildKeepSummary(request.keepView, keepFigures, alert,
                                       alert ? LoadAlertLines() : QHash<int, double>());
        // Only this page replaces the over-alert list; the other pages leave the list of the last
        // keep load.
        setOverAlertList(result.keep->overAlert);
        break;
    }
    case SummaryPage::BaoTe:
        result.items = LoadItemSummary(ItemTable::Baote, request.baoteLevel, request.baoteMode);
        break;
    case SummaryPage::PingMa:
        result.items = LoadItemSummary(ItemTable::Plm, request.plmLevel, request.plmMode);
        break;
    }

    // The risk grid is computed on every refresh, whichever pages are shown.
    result.risk = computeRisk(request.keepView, keepFigures, riskParams(), settings.text(Key::FXSORT),
                              settings.flag(Key::KSCOLOR));
    // The risk colours win when computeRisk returns any; otherwise the keep cells' alert colours
    // are used when the keep page was built; otherwise the list stays empty and the boxes keep
    // their colours.
    if (!result.risk.keepColours.isEmpty()) {
        result.keepColours = result.risk.keepColours;
    } else if (result.keep) {
        for (const KeepCell &cell : result.keep->cells)
            result.keepColours << cell.colour;
    }
    return result;
}

} // namespace lhc
