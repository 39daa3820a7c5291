#pragma once

// The published draw list: reading it, fetching it, and applying it to the trend tables.

#include "settle/trend/TrendTables.h"

#include <QList>
#include <QString>

#include <functional>

namespace lhc {

// Parses a published draw list: fixed-width lines, characters 1-7 the period key, then P1..P6 and
// the special number two digits each ("00" = not given). Blank lines are skipped. Parsing stops at
// the first line that does not follow the layout, with its message in `error`.
QList<TrendDraw> parseDrawList(const QString &text, QString *error);

// Reports work done of the whole now and then; returning false cancels.
using TrendProgress = std::function<bool(qint64 done, qint64 total)>;

// Applies a draw list in file order; the lines before a faulty line stay applied. A cancel applies
// nothing. Returns the number of draws applied; `message` is set when something failed.
int importDrawList(const QString &text, QString *message = nullptr, const TrendProgress &progress = {});

// Fetches a draw list over HTTP (GET, time-out in milliseconds). False with the error text
// (caption "更新失败") on an error or an empty answer.
bool fetchDrawList(const QString &url, QString *text, QString *message, int timeoutMs = 15000);

// The configured address of the published draw list (setting DRAWLISTURL).
QString drawListUrl();

} // namespace lhc
