#pragma once

#include <QString>

#include <functional>

namespace lhc {

// The pages of the main window that show a new bet.
enum class EntryPages { SanMa, BaoTe, PingMa };

// What the entry dialogs need of the main window: the name bets are for, and the reload after a
// posting with the pages that show the new bet.
struct EntryHost {
    std::function<QString()> currentName;
    std::function<void()> refresh;             // DataRefresh
    std::function<void(EntryPages)> showPages; // turns the client and totals pages
};

} // namespace lhc
