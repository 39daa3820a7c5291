#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lhc {

// The web-site reporting screen brings a browser engine along, so it lives in a library of its own
// that only the desktop program links; the keep/report screen reaches it through this opener, which
// that library installs at start-up. `owner` keeps the screen once it is made; `items` go into its memo.
using WebReportOpener = std::function<void(QWidget *owner, const QString &items)>;

void setWebReportOpener(WebReportOpener opener);
bool hasWebReportOpener();
void openWebReport(QWidget *owner, const QString &items);

} // namespace lhc
