/*
 * Builds Qt Charts for trend statistics: a miss-count line with markers at the hits, and a bar
 * chart of how often each item came up. Both take their axes from the helpers below and show a
 * tooltip when hovered. Each chart is returned without a parent. writeChartSvg() renders any chart
 * off-screen into an SVG file through a temporary scene.
 */
#include "render/TrendCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace lhc {

namespace {

QChart *newChart(const QString &title)
{
    // Settings shared by both charts: no legend, no animation and small margins.
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QFont labelFont(int pointSize)
{
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

// A y axis from 0 with whole-number ticks, about five of them.
QValueAxis *countAxis(int highest)
{
    // For example, highest 12 gives step (12+4)/5 = 3 and a top of (12+2)/3*3 = 12, while highest
    // 13 gives step 3 and a top of 15. Highest 0 gives step 1 and a range of 0..1, so the axis
    // never collapses.
    const int step = std::max(1, (highest + 4) / 5);
    auto *axis = new QValueAxis;
    // Rounds the highest count up to a whole number of steps, and to at least one step.
    axis->setRange(0, std::max(step, (highest + step - 1) / step * step));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setLabelsFont(labelFont(8));
    return axis;
}

// Period keys under a line of N points: at most six of them, the first and the last included.
QCategoryAxis *periodAxis(const QStringList &keys)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(labelFont(8));
    const qsizetype n = keys.size();
    // Points sit at x = 1..n, and the half unit on each side keeps the end labels inside. With n
    // of 0 or 1 the range is 0.5..2.5.
    axis->setRange(0.5, std::max<qsizetype>(2, n) + 0.5); // room for the first and the last key
    // With n = 12, step = 16/5 = 3, so labels go at positions 1, 4, 7 and 10. Because 11 % 3 is
    // not 0, the last key is added at 12, giving five labels.
    const qsizetype step = std::max<qsizetype>(1, (n + 4) / 5);
    for (qsizetype i = 0; i < n; i += step)
        axis->append(keys.at(i), static_cast<qreal>(i + 1));
    // The n > 1 test keeps a single key from being added twice.
    if (n > 1 && (n - 1) % step != 0)
        axis->append(keys.last(), static_cast<qreal>(n));
    return axis;
}

} // namespace

QChart *missChart(const MissSeries &series, const QString &item)
{
    QString title = item + QStringLiteral(" 遗漏期数");
    if (!series.keys.isEmpty())
        title += QStringLiteral("（") + series.keys.first() + QStringLiteral(" – ") + series.keys.last() +
            QStringLiteral("）");
    QChart *chart = newChart(title);
    auto *line = new QLineSeries;
    line->setName(item);
    auto *hits = new QScatterSeries; // the periods in which the item came up
    hits->setMarkerSize(6);
    int highest = 0;
    for (int i = 0; i < series.counts.size(); ++i) {
        // x is i + 1 to match the period axis positions. A zero miss count means the item came up
        // in that period, so it also gets a marker.
        line->append(i + 1, series.counts.at(i));
        if (series.counts.at(i) == 0)
            hits->append(i + 1, 0);
        highest = std::max(highest, series.counts.at(i));
    }
    chart->addSeries(line);
    chart->addSeries(hits);
    QCategoryAxis *x = periodAxis(series.keys);
    QValueAxis *y = countAxis(highest);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The axes have to be added to the chart before the series can attach to them.
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(hits)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The keys are copied into the handler, so the tooltip does not depend on `series` outliving
    // the call.
    const QStringList keys = series.keys;
    QObject::connect(line, &QLineSeries::hovered, chart, [keys](const QPointF &point, bool state) {
        // Rounds the hovered x to the nearest point and turns it back into a key index. An index
        // out of range, or the end of the hover, hides the tooltip.
        const qsizetype i = qRound(point.x()) - 1;
        if (!state || i < 0 || i >= keys.size()) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(),
                           QStringLiteral("第 ") + keys.at(i) + QStringLiteral(" 期：遗漏 ") +
                               QString::number(qRound(point.y())));
    });
    return chart;
}

QChart *frequencyChart(const QList<HitCount> &counts, const QString &viewName)
{
    QChart *chart = newChart(viewName + QStringLiteral(" 出现次数"));
    auto *set = new QBarSet(QStringLiteral("次数"));
    QStringList items;
    int highest = 0;
    for (const HitCount &c : counts) {
        *set << c.count;
        items << c.item;
        highest = std::max(highest, c.count);
    }
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setBarWidth(0.8);
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(items);
    // More than 16 items get a smaller font and vertical labels.
    x->setLabelsFont(labelFont(items.size() > 16 ? 7 : 8));
    if (items.size() > 16) {
        x->setLabelsAngle(-90);
        x->setTruncateLabels(false); // a narrow bar still shows its whole number
    }
    QValueAxis *y = countAxis(highest);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // The set belongs to the bar series and so to the chart, which also owns this connection, so
    // the captured pointer lives as long as the handler.
    QObject::connect(set, &QBarSet::hovered, chart, [items, set](bool state, int index) {
        if (!state || index < 0 || index >= items.size()) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(),
                           items.at(index) + QStringLiteral("：") + QString::number(static_cast<int>(set->at(index))) +
                               QStringLiteral(" 次"));
    });
    return chart;
}

bool writeChartSvg(QChart *chart, const QString &path, const QSize &size, QString *message)
{
    QGraphicsScene scene;
    // The chart is taken into the temporary scene only for rendering. It is removed again before
    // the scene is destroyed, since a scene deletes the items it still holds.
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(chart->title());
    QPainter painter;
    const bool ok = painter.begin(&svg);
    if (ok) {
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), size), scene.sceneRect());
        painter.end();
    }
    scene.removeItem(chart);
    // Fails when the painter could not start on the generator or when the file is missing or empty
    // afterwards.
    if (!ok || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (message)
            *message = QStringLiteral("无法写入文件：") + path;
        return false;
    }
    return true;
}

} // namespace lhc
