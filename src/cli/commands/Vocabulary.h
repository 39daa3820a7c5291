#pragma once

// The words every command uses the same way: the side (--level 玩家|上庄), the play kinds
// (散码, 包特, 平码, 平特) and the accounts named on the command line.

#include "CommandParser.h"

#include "admin/OrderHistory.h"
#include "domain/BetOrder.h"
#include "domain/PlayKinds.h"
#include "store/DataAccess.h"

namespace lhc::cli {

// The play kinds' names in their order, as --kind takes them.
QStringList playKindNames();

Option levelOption(const QString &help);
// The --level value ("玩家" or "上庄"), `fallback` when absent. False after a usage error.
bool readLevel(Invocation &inv, QString *level, const QString &fallback = QString());

// The account of that name; false after an error naming it ("没有名为 X 的玩家或上庄。").
bool findAccount(Invocation &inv, const QString &name, Tkhzl *account, int *exitCode);
QString noSuchAccount(const QString &name);
// A destructive command's target check: the account named by the first argument exists.
int firstArgumentIsAccount(Invocation &inv);

// The list of clients (姓名 网络 用户名 额度限制 额度) or of dealers (姓名 网络 IP地址 用户名).
void accountTable(Output &out, bool dealers);
void accountRow(Output &out, const Tkhzl &account);
// One account's level and name (what client add, rename and delete print).
void levelAndName(Output &out, const QString &level, const QString &name);

// --export FILE, --format and --replace: a list written into a file instead of printed (FILE "-":
// to standard output).
QList<Option> exportOptions();
// Writes `grid` into the file of --export (in the format of --format, else of its extension); the
// table "导出" names the file and, under `what`, how many rows it holds.
int runExport(Invocation &inv, const GridData &grid, const QString &what);

// "1"/"0" cells for Yes/No columns.
inline QVariant yesNoCell(bool value)
{
    return value ? 1 : 0;
}

} // namespace lhc::cli
