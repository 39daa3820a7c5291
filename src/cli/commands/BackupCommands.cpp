// backup: a consistent copy of the database while others may be working on it.
#include "CommandParser.h"

#include "store/Backup.h"
#include "store/Database.h"

#include <QFileInfo>

namespace lhc::cli {

namespace {

int runBackup(Invocation &inv)
{
    // The path is made absolute before any check, so the messages and the written file use the
    // same path.
    const QString path = QFileInfo(inv.arg(0)).absoluteFilePath();
    // A PostgreSQL database is refused without writing anything. The message gives a pg_dump
    // command line for the same path.
    if (Database::instance().engine() == Engine::Postgres)
        return inv.fail(QStringLiteral("共享的 PostgreSQL 数据库由数据库服务器备份，没有写入 ") + path +
                        QStringLiteral("。请用 pg_dump：\n  ") + pgDumpCommand(path));
    // An existing file without --replace is refused before the backup starts.
    if (QFileInfo::exists(path) && !inv.isSet(QStringLiteral("replace")))
        return inv.failAbout(path, QStringLiteral("文件已存在（加 --replace 替换）。"));
    QString message;
    if (!BackupSqliteDatabase(path, true, {}, &message))
        return inv.failAbout(path, message);
    inv.out().table(QStringLiteral("备份"), {QStringLiteral("文件"), QStringLiteral("字节")});
    // The size is read from the file just written.
    inv.out().row({path, QFileInfo(path).size()});
    return kExitOk;
}

// registerCommand's result initializes the bool, so the command is registered during static
// initialization.
const bool registered = registerCommand({
    .name = QStringLiteral("backup"),
    .task = Task::Settings,
    .summary = QStringLiteral("备份数据库：一致的副本，别的程序可以同时在用"),
    .details = QStringLiteral("写出的文件是一个完整的数据库（lhc.db 本身在程序运行时可能还不完整，不要直接复制它）。"
                              "恢复时先退出所有使用该数据库的程序，再用备份文件替换 lhc.db。"
                              "共享的 PostgreSQL 数据库请用 pg_dump 备份，这个命令会显示要用的命令行。"),
    .args = {{QStringLiteral("文件"), QStringLiteral("要写入的备份文件（如 lhc-备份.db）")}},
    .options = {{{QStringLiteral("replace")}, {}, QStringLiteral("文件已存在时替换它")}},
    .run = runBackup,
});

} // namespace

} // namespace lhc::cli
