#pragma once

// What lhc-cli draws: the client statement as a PDF and the trend plots as SVG pictures, with the
// same code as the desktop program. That code needs the graphics libraries, so it lives in the
// lhc-cli-pictures module of the desktop package, loaded only by a command line that draws; without
// the module those commands fail with a message saying what to install and every other one works.

#include "settle/trend/TrendViews.h"

#include <QCoreApplication>
#include <QSize>
#include <QStringList>

#include <memory>

namespace lhc::cli {

// The application object for this command line.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);

// Writes the statement's lines as a PDF file. False with the message.
bool writeStatementFile(const QStringList &lines, const QString &title, const QString &path, QString *message);

// Writes the miss count of `item` over the range as a line (or, with no item, the hit counts of the
// view as bars) into an SVG file. Returns the chart's title, empty with the message on failure.
QString writeTrendPlot(int view, const QString &item, const TrendRange &range, const QString &path, const QSize &size,
                       QString *message);

} // namespace lhc::cli
