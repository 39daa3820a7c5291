#pragma once

#include <QString>

#include <functional>

namespace lhc {

// Called as the copy goes on (pages copied, pages in all); returning false cancels it.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

// Copies the open SQLite database to `path` with the engine's online backup, from one state of the
// data while other connections and programs go on writing. The copy is one self-contained file
// (no journal beside it) that opens as the database it came from. It is written beside `path`
// first and renamed at the end, so a failure or a cancel never leaves part of a file under that
// name; an existing file is replaced only with `replaceExisting`.
bool BackupSqliteDatabase(const QString &path, bool replaceExisting, const BackupProgress &progress = {},
                          QString *message = nullptr);

// Writes a copy of the open database to `path` with `copy(part)`: into an owner-only file beside
// `path` (a copy holds the dealers' passwords), from one state of the data whatever other
// connections write meanwhile, renamed over `path` at the end so that a failure never leaves part
// of a file under that name.
bool WriteSnapshotCopy(const QString &path, const std::function<bool(const QString &part)> &copy, QString *message);

// A PostgreSQL database is backed up with the server's own tool: the pg_dump command line that
// writes the open database (its address without a password) to `path`.
QString pgDumpCommand(const QString &path);

// The name a new backup gets in `folder`: "lhc-备份-20261213-203000.db".
QString backupFileName(const QString &folder, const class QDateTime &time);

} // namespace lhc
