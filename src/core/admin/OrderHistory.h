#pragma once

#include "entry/OrderDeletion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// The period's orders in entry order: of one name when `name` is given, else of one level when
// `level` is given, else all. (Withdrawing one is WithdrawOrder of entry/OrderDeletion.h.)
QList<OrderHeader> historyOrders(const QString &level = {}, const QString &name = {});

// A grid as shown: column titles and cell texts.
struct GridData {
    QStringList titles;
    QList<QStringList> rows;
    QList<int> numberColumns; // columns whose cells are amounts: numbers in a spreadsheet
};

// The order grid as the history shows it: 时间, 操作员, 姓名 (unless one name is shown), 总额, 来源, 摘要.
GridData orderHistoryGrid(const QList<OrderHeader> &orders, bool showName);

// The formats of the export dialog, in the order of its filter.
enum class ExportFormat { Excel, Text, Csv, Html, Rtf };

// The save dialog's filter, one entry per format in enum order.
QStringList exportFilters();
// The file extension of a format, lower case ("xlsx", "txt", "csv", "htm", "rtf").
QString exportExtension(ExportFormat format);
// The name with "." and the format's extension appended unless it already ends in it (any case).
QString exportFileName(const QString &name, ExportFormat format);

// Writes the grid to `path` in the format. An existing file is replaced only when `replaceExisting`
// (the operator confirmed "文件名已存在，是否覆盖  "). False with the error's text (caption "错误").
bool exportGrid(const GridData &grid, const QString &path, ExportFormat format, bool replaceExisting,
                QString *message = nullptr);

inline const QString kExportDone = QStringLiteral("导出成功  ");
inline const QString kExportOverwriteQuestion = QStringLiteral("文件名已存在，是否覆盖  ");

} // namespace lhc
