#pragma once

// Risk and profit per number: what the operator would win or lose if each number were drawn
// as the special number, computed from one keep view with the odds FXPGPL and the rebate
// FXPGHS of the settings (the clients' odds table is not used here).

#include "exposure/Exposure.h"
#include "exposure/FigureColour.h"

#include <QList>
#include <QString>

namespace lhc {

struct RiskParams {
    double odds = 42;          // FXPGPL: payout per unit of stake
    double rebatePercent = 10; // FXPGHS: rebate in percent of the total
};
// FXPGPL and FXPGHS of the settings (their defaults when unreadable).
RiskParams riskParams();

// The risk of one number with figure `value` in a view whose total is `total`:
// -round(value * odds + round(rebate / 100 * total) - total), whole numbers with halves away
// from zero. Positive is a profit.
double riskOf(double value, double total, const RiskParams &params);

struct RiskRow {
    QString HM;        // "01" … "49"
    double amount = 0; // 金额: the number's keep figure
    double risk = 0;   // 风险
    int ID = 0;        // position in the current sort order, 1 … 49
};

enum class RiskColumn { HM, Amount, Risk, ID }; // titles "HM", "金额", "风险", "ID"

// A parsed FXSORT: a column title and its direction.
struct RiskSort {
    QString column = QStringLiteral("HM"); // "HM", "金额" or "风险"
    bool descending = false;
    QString text() const; // "HM ASC", "风险 DESC", …
};
// "TITLE ASC|DESC"; the direction is descending only for "DESC" (any case), a missing
// direction is ascending; an unknown column gives "HM ASC".
RiskSort parseRiskSort(const QString &fxsort);

struct RiskTable {
    QString view;                  // the keep view it was computed from
    double total = 0;              // T: the view's total
    double rebate = 0;             // u = round(FXPGHS / 100 * T)
    QList<RiskRow> rows;           // 49 rows in the sort order, ID 1 … 49
    int profitCount = 0;           // 盈利: numbers with a positive risk
    int lossCount = 0;             // 亏损: numbers with a negative risk
    double smallestRisk = 0;       // 风险: the largest loss
    RiskSort sort;                 // the order applied, also the sort marker to show
    QList<TextColour> keepColours; // with KSCOLOR on: Loss or Normal per number (index n-1)
                                   // for the keep boxes; empty with KSCOLOR off

    QString profitText() const;       // StYl
    QString lossText() const;         // StKs
    QString smallestRiskText() const; // StFx, shortest decimal form
    // The row of a number (1 … 49); nullptr when absent.
    const RiskRow *rowOf(int number) const;
};

// The table from keep figures already loaded: rows, counters, colours, then DbSort.
RiskTable computeRisk(const QString &view, const NumberFigures &figures, const RiskParams &params,
                      const QString &fxsort, bool lossColouring);
// LoadFxlb: one GetSmhz of the keep view ("吃码", "玩家" or "上庄"), FXPGPL, FXPGHS, FXSORT and
// KSCOLOR from the settings.
RiskTable LoadFxlb(const QString &view, bool trbt);
RiskTable LoadFxlb(const QString &view); // TRBT from the settings

// Sorts the rows by the order followed by number ascending and renumbers ID 1, 2, 3, ….
void DbSort(RiskTable &table, const QString &fxsort);
// The order a click on a title gives: that column ascending when it shows the descending
// marker now, else descending.
QString nextRiskSort(const QString &fxsort, const QString &title);
// A title click: saves the new order to FXSORT at once, sorts the table and returns the order.
QString ClickRiskTitle(RiskTable &table, const QString &title);

// Cell text of the grid (amounts and risks in the shortest decimal form).
QString riskCellText(const RiskRow &row, RiskColumn column);

struct RiskCellStyle {
    TextColour text = TextColour::Normal;
    Background background = Background::Normal;
};
// The drawing rules of the grid: the wave colour of the number, the default colour in the ID
// column, zeros hidden, the current row highlighted with white text.
RiskCellStyle riskCellStyle(const RiskRow &row, RiskColumn column, bool currentRow);

} // namespace lhc
