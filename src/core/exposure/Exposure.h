#pragma once

// Per-number and per-item exposure figures of the main window, GUI-free: the screens read
// their widgets, call these functions and paint what comes back.

#include "exposure/CopyTexts.h"
#include "exposure/FigureColour.h"
#include "store/DataAccess.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace lhc {

// Whether `view` is one of the five views of GetSmhz (kViewSingle … in store/DataAccess.h).
bool isNumberView(const QString &view);
// Whether `view` is one of the three keep-summary views ("吃码", "玩家", "上庄").
bool isKeepView(const QString &view);

// The 49 per-number figures of one view, as GetSmhz gives them.
struct NumberFigures {
    QStringList lines;    // 49 lines "NN=value" in number order
    QList<double> values; // values[n - 1] is the figure of number n
    int count = 0;        // numbers whose figure is not 0
    double total = 0;     // sum of the figures
    QString summary;      // "count,total" exactly as GetSmhz writes it

    double value(int number) const { return values.value(number - 1); }
};

// One aggregate statement over SanMa. `name` is used by the view "散码" only.
// Throws DbError for an unknown view or a database error.
NumberFigures LoadNumberFigures(const QString &view, const QString &name, bool trbt);
// The same with the TRBT option read from the settings.
NumberFigures LoadNumberFigures(const QString &view, const QString &name);
// Builds the figures from GetSmhz output (lines "NN=value" and "count,total").
NumberFigures numberFiguresFrom(const QStringList &lines, const QString &summary);

// ---- the current name's per-number boxes ----------------------------------------------------

// What a per-number box shows for a value text: empty for "0".
QString boxText(const QString &valueText);
// The new text of a box that currently shows `currentText`, or nothing when the box already
// shows the value (an empty box counts as "0"), so a box being edited is not rewritten.
std::optional<QString> boxUpdate(const QString &currentText, const QString &valueText);

// ---- keep summary ("散码汇总") ----------------------------------------------------------------

// Alert line per number (table JJX); numbers without a row are absent.
QHash<int, double> LoadAlertLines();

struct KeepCell {
    int number = 0;
    double value = 0;
    QString text; // empty when the value is 0
    TextColour colour = TextColour::Normal;
};

struct KeepSummary {
    QString view;
    NumberFigures figures;
    QList<KeepCell> cells; // 49 cells in number order
    QStringList overAlert; // "NN=excess" for every figure above its line, in number order
    QString totalText;     // for "合计：" (LeHz)
    QString countText;     // for "个数:" (StGs)
};

// The keep view with the alert colouring: a figure at or above its alert line is Alert
// (purple), above it also listed with the excess. With `alertColouring` off (JJXSET) or
// without a JJX row for the number the colour stays Normal.
KeepSummary buildKeepSummary(const QString &view, const NumberFigures &figures, bool alertColouring,
                             const QHash<int, double> &alertLines);
// Loads the view (one GetSmhz), the alert lines when needed, builds the summary and replaces
// the process-wide over-alert list. JJXSET decides the alert colouring.
KeepSummary LoadKeepSummary(const QString &view, bool trbt);

// The over-alert list of the last keep reload ("NN=excess" in number order), for the
// keep/report window and its alert-line dialog.
QStringList OverAlertList();
void setOverAlertList(const QStringList &list);
void clearOverAlertList();

// ---- layout of the number cells ---------------------------------------------------------------

enum class CellOrder { ByNumber, ByAmount }; // "按号码排序", "按大小排序"

// Sorts GetSmhz lines: by number, or by value descending with equal values by number.
QStringList sortedLines(QStringList lines, CellOrder order);
// The 52 slots of the flow panel (four columns of 13): a number 1..49 or -1, -2, -3 for the
// first, second and third spacer (flow indexes 12, 25 and 38). `lines` is the sorted list.
QList<int> flowSlots(const QStringList &sortedLines);

// ---- bundle-special and linked-number summaries ----------------------------------------------

enum class ItemTable { Baote, Plm };                 // BaoTe, plm
enum class ItemMode { AllRows, ByName, ByTypeItem }; // "所有明细", "玩家汇总", "类型项目汇总"

struct GridColumn {
    QString title;
    int width = 0;       // pixels
    bool amount = false; // holds amounts (shown in the shortest decimal form)
};

struct ItemSummary {
    QList<GridColumn> columns;
    QList<QVariantList> rows; // one value per column; amounts as double
    double footer = 0;        // sum of 金额 over all rows of the table at that level
};

// hzbthz / hzplmhz: `level` is "玩家" or "上庄". One aggregate statement for the rows and one
// for the footer.
ItemSummary LoadItemSummary(ItemTable table, const QString &level, ItemMode mode);

// The current name's line grid (wjbthz / wjplmhz): a hidden ID column, type, item and amount
// (100, 200 and 80 pixels), and the footer sum of the name's rows.
struct NameLines {
    QList<GridColumn> columns; // "ID" (width 0: hidden), type, item, "金额"
    QList<QVariantList> rows;  // ID, 方法, 项目, 金额
    double footer = 0;
};
NameLines LoadNameLines(ItemTable table, const QString &name);

// The name total line (StxtWjHz): the name's single-number stake (spread rows left out) plus
// its BaoTe and Plm stakes, read in one statement.
struct NameTotal {
    double singles = 0;
    double baote = 0;
    double plm = 0;
    double total = 0;
    QString text; // name + "总额：" + total
};
NameTotal LoadNameTotal(const QString &name);

} // namespace lhc
