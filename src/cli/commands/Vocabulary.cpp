/*
 * Shared helpers for the CLI commands: reading --level, looking up a named account and reporting
 * its absence through the Invocation, printing account tables, and exporting a GridData. For
 * export, runExport reads --export. A value of "-" goes to exportToStandardOutput, which writes
 * into a temporary directory and copies the bytes to the output. Otherwise readExportFormat takes
 * the format from --format or from the file's extension, exportFileName completes the path,
 * exportGrid writes the file, and an "导出" table reports the path and the row count.
 */
#include "Vocabulary.h"

#include "store/DataAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lhc::cli {

// Follows the order of playKinds(), so --kind help lists the kinds in the same order as the domain
// does.
QStringList playKindNames()
{
    QStringList names;
    for (PlayKind kind : playKinds())
        names << playKindName(kind);
    return names;
}

Option levelOption(const QString &help)
{
    return {{QStringLiteral("level")}, QStringLiteral("玩家|上庄"), help};
}

// Accepts only the two level words. Any other value reports a usage error and returns false,
// leaving *level untouched. When --level is absent, `fallback` is used, and it may be empty.
bool readLevel(Invocation &inv, QString *level, const QString &fallback)
{
    if (!inv.isSet(QStringLiteral("level"))) {
        *level = fallback;
        return true;
    }
    const QString value = inv.value(QStringLiteral("level"));
    if (value != kLevelClient && value != kLevelDealer) {
        inv.usageError(QStringLiteral("--level 的值只能是 玩家 或 上庄，不是“") + value + QStringLiteral("”。"));
        return false;
    }
    *level = value;
    return true;
}

QString noSuchAccount(const QString &name)
{
    return QStringLiteral("没有名为 ") + name + QStringLiteral(" 的玩家或上庄。");
}

// An account counts as found only when its ID is positive and its name is non-empty. Otherwise
// *exitCode receives the code from inv.fail, and *account keeps whatever the lookup returned.
bool findAccount(Invocation &inv, const QString &name, Tkhzl *account, int *exitCode)
{
    *account = GetKhzlByName(name);
    if (account->ID > 0 && !account->Name.isEmpty())
        return true;
    *exitCode = inv.fail(noSuchAccount(name));
    return false;
}

// Returns kExitOk when the account exists, else the failure code; the account itself is discarded.
int firstArgumentIsAccount(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    findAccount(inv, inv.arg(0), &account, &rc);
    return rc;
}

// Dealers get an IP column and clients get the two credit columns. accountRow must emit cells in
// these same orders.
void accountTable(Output &out, bool dealers)
{
    if (dealers)
        out.table(kLevelDealer,
                  {QStringLiteral("姓名"), QStringLiteral("网络"), QStringLiteral("IP地址"), QStringLiteral("用户名")});
    else
        out.table(kLevelClient,
                  {QStringLiteral("姓名"), QStringLiteral("网络"), QStringLiteral("用户名"), QStringLiteral("额度限制"),
                   QStringLiteral("额度")});
}

// Picks the columns by the account's own Grade, not by the table that was opened, so mixing levels
// under one table misaligns the cells.
void accountRow(Output &out, const Tkhzl &k)
{
    if (k.Grade == kLevelDealer)
        out.row({k.Name, yesNoCell(k.Network), k.IPad, k.UserName});
    else
        out.row({k.Name, yesNoCell(k.Network), k.UserName, yesNoCell(k.EdXz), k.Ed});
}

void levelAndName(Output &out, const QString &level, const QString &name)
{
    out.table(QStringLiteral("账户"), {QStringLiteral("级别"), QStringLiteral("姓名")});
    out.row({level, name});
}

namespace {

// The export format named by --format, else by the file's extension.
bool readExportFormat(Invocation &inv, const QString &path, ExportFormat *format)
{
    // --format wins over the extension. Both are lowercased, so "XLSX" or "out.CSV" match.
    const QString given = inv.isSet(QStringLiteral("format")) ? inv.value(QStringLiteral("format")).toLower()
                                                              : QFileInfo(path).suffix().toLower();
    for (ExportFormat f :
         {ExportFormat::Excel, ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf}) {
        const QString ext = exportExtension(f);
        // "html" is taken as Html in addition to whatever exportExtension gives for that format.
        if (given == ext || (f == ExportFormat::Html && given == QStringLiteral("html"))) {
            *format = f;
            return true;
        }
    }
    // For example, "report.pdf" without --format yields "pdf", which matches no format, so this
    // usage error is reported.
    inv.usageError(QStringLiteral("导出格式“") + given + QStringLiteral("”无效：用 --format csv|txt|htm|rtf|xlsx。"));
    return false;
}

// --export -: the file goes to standard output (CSV unless --format says otherwise).
int exportToStandardOutput(Invocation &inv, const GridData &grid)
{
    // CSV is the default here. readExportFormat runs only when --format is given, with an empty
    // path because there is no file extension to read.
    ExportFormat format = ExportFormat::Csv;
    if (inv.isSet(QStringLiteral("format")) && !readExportFormat(inv, QString(), &format))
        return kExitUsage;
    // exportGrid needs a real path, so the file is written in a temporary directory that is
    // removed when `folder` goes out of scope, after the read below.
    QTemporaryDir folder;
    const QString path = folder.filePath(exportFileName(QStringLiteral("export"), format));
    QString message;
    if (!folder.isValid() || !exportGrid(grid, path, format, true, &message))
        return inv.fail(QStringLiteral("导出失败：") + (message.isEmpty() ? folder.errorString() : message));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return inv.failAbout(path, file.errorString());
    // Raw bytes are passed through, so binary formats such as xlsx reach standard output
    // unchanged.
    inv.out().bytes(file.readAll());
    return kExitOk;
}

} // namespace

QList<Option> exportOptions()
{
    return {{{QStringLiteral("export")},
             QStringLiteral("文件"),
             QStringLiteral("写进文件而不是输出（没有扩展名时按格式加上）；- 写到标准输出（默认 CSV）")},
            {{QStringLiteral("format")},
             QStringLiteral("csv|txt|htm|rtf|xlsx"),
             QStringLiteral("导出的格式（默认按文件的扩展名）")},
            {{QStringLiteral("replace")}, {}, QStringLiteral("导出文件已存在时替换它")}};
}

int runExport(Invocation &inv, const GridData &grid, const QString &what)
{
    const QString requested = inv.value(QStringLiteral("export"));
    if (requested == QStringLiteral("-"))
        return exportToStandardOutput(inv, grid);
    ExportFormat format;
    if (!readExportFormat(inv, requested, &format))
        return kExitUsage;
    // The absolute path is what gets reported and what the overwrite check applies to.
    const QString path = QFileInfo(exportFileName(requested, format)).absoluteFilePath();
    QString message;
    // Without --replace, an existing file comes back as kExportOverwriteQuestion, which is turned
    // into a hint to add --replace.
    if (!exportGrid(grid, path, format, inv.isSet(QStringLiteral("replace")), &message))
        return inv.failAbout(path,
                             message == kExportOverwriteQuestion ? QStringLiteral("文件已存在（加 --replace 替换）。")
                                                                 : message);
    inv.out().table(QStringLiteral("导出"), {QStringLiteral("文件"), what});
    // The count column is headed by the caller's `what`.
    inv.out().row({path, grid.rows.size()});
    return kExitOk;
}

} // namespace lhc::cli
