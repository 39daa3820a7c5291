#pragma once

// Everything the main window shows after a change of bet data, computed in one call so the
// screen and the benchmark share it.

#include "exposure/Exposure.h"
#include "exposure/Risk.h"

#include <optional>

namespace lhc {

enum class ClientPage { SanMa, BaoTe, PingMa };  // client tabs "散码", "包特", "平码/平特"
enum class SummaryPage { SanMa, BaoTe, PingMa }; // summary tabs "散码汇总", "包特汇总", "平码/平特汇总"

struct RefreshRequest {
    QString name; // the current name; empty when none is selected
    ClientPage clientPage = ClientPage::SanMa;
    SummaryPage summaryPage = SummaryPage::SanMa;
    QString keepView = kViewKeep;           // "吃码", "玩家" or "上庄"
    bool trbt = true;                       // "摊入包特"
    QString baoteLevel = kLevelClient;      // RdgBt
    ItemMode baoteMode = ItemMode::AllRows; // RdgBtHzfs
    QString plmLevel = kLevelClient;        // RdgPm
    ItemMode plmMode = ItemMode::AllRows;   // RdgPmHzfs
};

// A request for the current name with TRBT from the settings and every other choice at its
// start-up default.
RefreshRequest defaultRefreshRequest(const QString &name);

struct RefreshResult {
    // Client tab (only the page shown is loaded).
    std::optional<NumberFigures> nameNumbers; // "散码": GetSmhz "散码" of the name
    std::optional<NameLines> nameLines;       // "包特" / "平码/平特"
    NameTotal nameTotal;                      // StxtWjHz; empty text without a name
    // Summary tab (only the page shown is loaded).
    std::optional<KeepSummary> keep;  // "散码汇总"; also replaces the over-alert list
    std::optional<ItemSummary> items; // "包特汇总" / "平码/平特汇总"
    // Risk grid and counters, always.
    RiskTable risk;
    // Final colours of the 49 keep boxes: the alert colours, replaced by the loss colours when
    // KSCOLOR is on; empty when neither applies (boxes keep their colours).
    QList<TextColour> keepColours;
};

// The reload after a posting, undo, deletion, settings change or refresh notice: the client
// tab, the summary tab and LoadFxlb, under the process-wide refresh lock and in one read snapshot
// so all figures come from one state of the data. JJXSET, KSCOLOR, FXPGPL, FXPGHS and
// FXSORT are read from the settings.
RefreshResult RefreshFigures(const RefreshRequest &request);

} // namespace lhc
