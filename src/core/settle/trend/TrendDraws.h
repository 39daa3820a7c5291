#pragma once

// The draws the trend screen records: period keys, checking a typed draw, adding, deleting.

#include "settle/trend/TrendTables.h"

#include <QString>
#include <QStringList>

namespace lhc {

// Year 2015 and period 1 give "2015001".
QString periodKey(int year, int period);
// Whether a text is a period key: four digits of the year and a period 001 to 999.
bool isPeriodKey(const QString &key);

// The result of checking a typed draw: on failure the message, its icon and the field to focus
// (0..5 the regular numbers, 6 the special number, -1 the period).
struct TrendDrawCheck {
    bool ok = true;
    QString message;
    bool warningIcon = false;
    int field = -1;
};
TrendDrawCheck checkTrendDraw(const TrendDraw &draw);

// Adds or replaces one draw in the four trend tables (one transaction). The miss counts come
// from the previous period (the key minus one); the rows of the periods that follow it without a
// gap are counted again, since theirs came from the replaced row.
bool addDraw(const TrendDraw &draw, QString *message = nullptr);
// Deletes one period from the four tables (the periods that follow it are counted again), or
// every period.
bool deleteDraw(const QString &key, QString *message = nullptr);
bool clearDraws(QString *message = nullptr);

// Every period key of the draw records, ascending.
QStringList periodKeys();

} // namespace lhc
