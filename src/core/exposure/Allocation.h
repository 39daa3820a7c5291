#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// One number of the keep/report allocation. Amounts are whole numbers.
struct AllocRow {
    QString number;   // 号码: two digits and the zodiac name ("09鼠")
    int bet = 0;      // 下注总额: clients' single-number stake
    int keep = 0;     // 预备吃码: proposed keep
    int report = 0;   // 预备上报: proposed report
    int reported = 0; // 已经上报: dealers' stake already on the number
    int remaining() const { return bet - reported; }
    QString numberText() const { return number.left(2); }
};

// Allocation modes of WriteCmsb.
enum class AllocMode { Fixed = 1, Percent = 2, Listed = 3 };

// Columns of the allocation table that can be sorted.
enum class AllocColumn { Number, Bet, Keep, Report, Reported };

// One row of the allocation's risk list.
struct AllocRisk {
    QString HM;
    int amount = 0;  // 金额: the proposed keep
    qint64 risk = 0; // 风险: result if this number is drawn as the special number
    int ID = 0;
};

enum class AllocRiskColumn { HM, Amount, Risk };

// The risk list and the profit/loss boxes.
struct AllocRiskSummary {
    QList<AllocRisk> rows; // table order until sorted
    int profitCount = 0;
    int lossCount = 0;
    qint64 largest = 0;  // 最大赢利
    qint64 smallest = 0; // 最大亏损 or 绝对利润
    // "最大亏损" when the smallest result is below 1, else "绝对利润".
    bool isLoss() const { return smallest < 1; }
    QString smallestLabel() const;
};

// One group box of the summary: 总额, 个数 (values above 0), 最大, 最小.
struct AllocFigures {
    qint64 total = 0;
    int count = 0;
    int largest = -999999999;
    int smallest = 999999999;
};

struct AllocHints {
    AllocFigures keep;     // 吃码信息
    AllocFigures bet;      // 下注信息
    AllocFigures reported; // 上报信息: proposed plus already reported
};

// The slider of the uniform amount, as LoadData sets it.
struct AllocSlider {
    int maximum = 0; // the largest remaining
    int tickSpacing = 0;
    QStringList captions; // St0 … St10
    int suggested = 0;    // the smallest remaining (may be negative)
    int position = 0;     // the suggested amount kept within 0 … maximum
    QString hint() const { return QStringLiteral("建议平均吃码 ") + QString::number(suggested); }
};

// The keep/report allocation of the period: one row per number, built from the database and
// changed only in memory until a report batch is posted.
class Allocation {
public:
    Allocation();

    // Risk settings (FXPGPL, FXPGHS); read from the settings when constructed and by LoadData.
    void setRiskSettings(int odds, int rebatePercent);
    int odds() const { return m_odds; }
    int rebatePercent() const { return m_rebate; }

    // Rebuilds the table from the clients' totals (spread bundle-special rows only when spread)
    // and the dealers' totals, with the risk settings as they are now.
    void LoadData();
    // The same from two lists of 49 "NN=value" lines.
    void load(QStringList clients, QStringList dealers);
    // LoadData, then the suggested uniform amount applied in the chosen mode (as on showing).
    void show(bool keepMode);

    // Applies an allocation to the listed numbers (comma text); numbers not listed keep theirs.
    // Listed mode takes "NN=amount" items and ignores `amount`.
    void WriteCmsb(bool keepMode, const QString &numbers, AllocMode mode, int amount);
    // The uniform amount applied to all 49 numbers (the slider).
    void applyUniform(bool keepMode, int amount);

    // A grid row left after editing: `keep`/`report` as typed, the others as remembered when
    // the row was entered. Returns false for an unknown number.
    bool editRow(const QString &number, int keep, int report, int rememberedKeep, int rememberedReport);

    const QList<AllocRow> &rows() const { return m_rows; } // number order
    const AllocRow *row(const QString &numberText) const;
    const AllocSlider &slider() const { return m_slider; }

    // "0%" below 1, else position / maximum × 100 to two decimals and "%".
    QString percentText(int position) const;

    AllocRiskSummary LoadFxlb() const;
    AllocHints loadHintMsg() const;

    // The rows in the order of a column (numbers ascending among equals), and the two halves.
    QList<AllocRow> sorted(AllocColumn column, bool descending) const;
    static QList<AllocRow> leftHalf(const QList<AllocRow> &ordered) { return ordered.mid(0, 25); }
    static QList<AllocRow> rightHalf(const QList<AllocRow> &ordered) { return ordered.mid(25); }

    // "NN=keep" items of every number whose keep is not 0, for the keep copy.
    QStringList keepItems() const;

    // The comma list of all 49 two-digit numbers.
    static QString allNumbers();

private:
    void applyTarget(AllocRow &row, bool keepMode, int target);

    QList<AllocRow> m_rows;
    AllocSlider m_slider;
    int m_odds = 42;
    int m_rebate = 10;
};

// Sorts a risk list by one column, numbers ascending among equals, and numbers ID 1, 2, ….
void sortRisk(QList<AllocRisk> &rows, AllocRiskColumn column, bool ascending);

// One position tried by the maximum-loss search and the largest loss it gave.
struct MaxLossStep {
    int position = 0;
    qint64 loss = 0;
    bool operator==(const MaxLossStep &) const = default;
};

// The maximum-loss search ("我打算最多亏"): moves the uniform keep by halving until the largest
// loss equals the target or the range is exhausted. The last position tried is the answer: the
// halving always ends on a position within the target, unless even keeping nothing loses more
// (then it ends at 0).
// The caller may run it to the end or step it from a timer.
class MaxLossSearch {
public:
    // Selects keep mode and sets the first position (half the maximum).
    MaxLossSearch(Allocation &allocation, qint64 target);
    // One halving step; false once finished.
    bool step();
    // Runs to the end and returns the last position tried.
    int run();
    int position() const { return m_position; }
    qint64 loss() const { return m_loss; }
    qint64 target() const { return m_target; }
    bool finished() const { return m_finished; }
    // Every position the halving tried, in order.
    const QList<MaxLossStep> &trail() const { return m_trail; }

private:
    void apply(int position);

    Allocation &m_alloc;
    qint64 m_target;
    int m_lo = 0;
    int m_hi = 0;
    int m_position = 0;
    qint64 m_loss = 0;
    bool m_finished = false;
    QList<MaxLossStep> m_trail;
};

// The confirmation the keep/report screen asks before reporting numbers over their alert line.
struct AlertLineDecision {
    bool needsConfirmation = false; // show the list and ask
    QString message;                // "没有超出警戒线的数据。" when there is nothing
    QString listText;               // the list as comma text for the dialog
};
AlertLineDecision checkOverAlert(const QStringList &overAlert);
// After confirmation: each listed number reports exactly its excess.
void reportOverAlert(Allocation &allocation, const QStringList &overAlert);

// Whole-number roundings of the allocation.
int roundAwayWhole(double value);
int roundTwoThenEven(double value);

} // namespace lhc
