#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lhc {

// One posted report batch (a row of Ysbsj).
struct ReportBatchRow {
    QString sbdh;   // 上报单号
    QString time;   // 上报时间
    QString dealer; // 上庄姓名
    QString detail; // 上报明细
};

// The batches in the order they were posted.
QList<ReportBatchRow> listReportBatches();
bool hasReportBatches();

inline const QString kNoReportBatches = QStringLiteral("没有上报的数据。");
inline const QString kWithdrawOneQuestion = QStringLiteral("确定要撤消此单上报吗？");
inline const QString kWithdrawAllQuestion = QStringLiteral("确定要撤消全部上报数据吗？");

// A batch number as operators read it: its first characters ("A1B2C3D4"); the stored number
// (32 hexadecimal digits) stays what orders and peers carry.
inline constexpr qsizetype kShortReportNumberLength = 8;
QString shortReportNumber(const QString &sbdh);
// The batch a typed number names: the whole number, or a start of at least kShortestReportNumber
// characters that only one batch has (any case). Nothing otherwise, with the reason in `error`.
inline constexpr qsizetype kShortestReportNumber = 4;
std::optional<ReportBatchRow> findReportBatch(const QString &typed, QString *error = nullptr);

// The operation log's line of a withdrawn batch.
QString reportWithdrawnLogLine(const ReportBatchRow &batch);

// Removes a batch: its dealer orders, its Ysbsj row and its stamps on client rows, in one
// transaction, then logs it. False with the database's message when nothing could be withdrawn.
bool withdrawReportBatch(const QString &sbdh, QString *error = nullptr);
// Every batch, in one transaction.
bool withdrawAllReportBatches(QString *error = nullptr);

// One client bundle-special bet not yet reported, with its spread flag.
struct BundleOption {
    QString id; // the order's ID, shared with its spread SanMa row
    QString name;
    QString method;
    QString item;
    double amount = 0;
    bool spread = false; // 是否摊入
};

inline const QString kNoBundleOptions = QStringLiteral("没有可调整的包特项目。");

QList<BundleOption> loadBundleOptions();
bool hasBundleOptions();
// "全部摊入" / "全部撤回" on the listed rows (in memory until saved).
void setAllSpread(QList<BundleOption> &options, bool spread);
// Writes each flag to the spread SanMa row and the BaoTe row together, in one transaction.
bool saveBundleOptions(const QList<BundleOption> &options, QString *error = nullptr);

} // namespace lhc
