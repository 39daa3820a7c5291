#pragma once

#include "settle/Settlement.h"

#include <QString>

namespace lhc {

// The report title: "第 2016005 期对奖报表    开奖号码：01-02-03-04-05-06 特码：07".
QString SettlementTitle(const DrawNumbers &draw);

// Writes the result table as an .xlsx workbook laid out as the printed report (title, two title
// rows, one row per result row, landscape with grid lines). False with the message to show:
// "请先对奖。" for an empty table, else the writer's error text (shown under "导出失败").
bool ExportSettlementXlsx(const SettleResult &result, const QString &path, QString *message = nullptr);

} // namespace lhc
