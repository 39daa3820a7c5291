#pragma once

#include "settle/trend/TrendStats.h"

#include <QSize>
#include <QString>

class QChart;

namespace lhc {

// The miss count of one number or group over the periods of the range, as a line; pointing at
// the line shows the period and the count.
QChart *missChart(const MissSeries &series, const QString &item);

// How often each number or group of a view came up in the range, as bars; pointing at a bar
// shows the item and its count.
QChart *frequencyChart(const QList<HitCount> &counts, const QString &viewName);

// Draws a chart into an SVG file of the given size, without a window.
bool writeChartSvg(QChart *chart, const QString &path, const QSize &size, QString *message = nullptr);

} // namespace lhc
