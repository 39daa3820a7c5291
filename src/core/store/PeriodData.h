#pragma once

#include <QString>
#include <QStringList>

namespace lhc {

// Texts of the period commands.
inline const QString kClearQuestion = QStringLiteral("确实要清空数据吗？");
inline const QString kClearWaitText = QStringLiteral("正在清空数据,请稍候...");
inline const QString kPeriodFileExtension = QStringLiteral("Lqx");
inline const QString kPeriodFileFilter = QStringLiteral("鑫算通数据文件(*.Lqx)");

// The tables emptied between periods, in the order they are emptied.
const QStringList &periodTables();

// Empties the period's orders and report batches in one transaction; once it committed the
// operation log gets its PeriodClearedLogLine (LogOperation). Accounts, odds, settings, history bills, draw records
// and the lines already in the operation log stay. A period that holds anything is
// first saved as a period file in the data folder (ArchiveFileName), so a mistaken clear can be
// undone by opening it; `archivePath` gets its path (empty when there was nothing to keep). When
// that file cannot be written nothing is cleared.
bool ClearPeriodData(QString *message = nullptr, QString *archivePath = nullptr);

// The operation log's line for an emptied period; the log pane starts a period with it.
QString PeriodClearedLogLine(const QString &archivePath);
bool IsPeriodClearedLogLine(const QString &text);

// The name the save dialog suggests for the period file: "本期数据-20260301.Lqx" in the data folder
// ("-2", "-3", … when that name is taken).
QString SuggestedPeriodFileName(const class QDate &date);

// A new period file name in the data folder for the archive before a clear, from the time:
// "清空前备份-20260301-203000.Lqx" (with "-2", "-3", … when that name is taken).
QString ArchiveFileName(const class QDateTime &time);

// Writes a consistent copy of the open database to `path` as a period file (an SQLite file with
// the same tables), also while the database is in use. An existing file is replaced only when
// `replaceExisting` (the operator confirmed it).
bool SavePeriodFile(const QString &path, bool replaceExisting, QString *message = nullptr);

// Opens a period file in place of the database; the database that was open is remembered for
// RestoreMainData. When the file cannot be opened the previous database is opened again.
bool OpenPeriodFile(const QString &path, QString *message = nullptr);

// Returns to the program's own database (the one open before the first period file, else the
// local one). "数据库文件不存在！" when the local database file is missing: it is not made anew here,
// since an empty database in its place would hide the loss.
bool RestoreMainData(QString *message = nullptr);

// The window title while a period file is open.
QString periodFileTitle(const QString &path);

} // namespace lhc
