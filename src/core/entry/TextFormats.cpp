/*
 * Reads and writes the StrJgf table of chat-bet formats and builds the strings the format list
 * shows. LoadTextFormats returns the rows sorted by name. A list line is the name, "★" and the
 * example, and TextFormatNameOfLine takes back the text before the first "★". SaveTextFormat
 * checks its input, then inserts or updates a row, storing only the first character of the
 * separator and terminator together with a freshly built example. SetTextFormatLenient and
 * DeleteTextFormat act on a row found by name.
 */
#include "entry/TextFormats.h"

#include "store/DataAccess.h"
#include "store/Database.h"

#include <QMutexLocker>

namespace lhc {

QList<TextFormat> LoadTextFormats()
{
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT 格式名称, 间隔符, 结束符, 格式举例, 宽松识别 FROM StrJgf ORDER BY 格式名称"));
    QList<TextFormat> formats;
    while (q.next())
        formats << TextFormat{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toInt() != 0};
    return formats;
}

QString TextFormatLine(const TextFormat &format)
{
    return format.name + QStringLiteral("★") + format.example;
}

QString TextFormatNameOfLine(const QString &line)
{
    return line.section(QStringLiteral("★"), 0, 0);
}

int TextFormatToSelect(int storedPosition, int count)
{
    // Worked values: stored 3 with 5 lines gives 3, stored 7 or -1 gives 4, and any position with
    // 0 lines gives -1.
    return storedPosition >= 0 && storedPosition < count ? storedPosition : count - 1;
}

QString TextFormatExample(QChar separator, QChar terminator)
{
    return QStringLiteral("01") + separator + QStringLiteral("20") + terminator + QStringLiteral("02") + separator +
        QStringLiteral("30") + terminator + QStringLiteral("猪") + separator + QStringLiteral("40");
}

bool SaveTextFormat(const QString &name, const QString &separator, const QString &terminator, bool adding,
                    QString *message)
{
    auto refuse = [&](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    const QString key = name.trimmed();
    if (key.isEmpty())
        return refuse(QStringLiteral("格式名称不能为空。"));
    if (separator.isEmpty())
        return refuse(QStringLiteral("间隔符不能为空。"));
    if (terminator.isEmpty())
        return refuse(QStringLiteral("结束符不能为空。"));
    // Only first characters are kept, so "::" and ":" save alike. The sameness check below
    // compares these first characters, so ":a" and ":b" are refused.
    const QString sep = separator.left(1);
    const QString term = terminator.left(1);
    if (sep == term)
        return refuse(QStringLiteral("间隔符和结束符不能相同。"));
    // Both strings were checked non-empty above, so at(0) is always valid here.
    const QString example = TextFormatExample(sep.at(0), term.at(0));
    if (adding) {
        // The duplicate check runs only when adding. An update names no row to check, so an
        // unknown name changes nothing and still returns true.
        if (GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("格式名称=?"), {key}) > 0)
            return refuse(QStringLiteral("该格式名称已经存在，请重新命名一个名称。"));
        Database::instance().exec(QStringLiteral(
                                      "INSERT INTO StrJgf (格式名称, 间隔符, 结束符, 格式举例) VALUES (?, ?, ?, ?)"),
                                  {key, sep, term, example});
    } else {
        // The update leaves 宽松识别 as it was.
        Database::instance().exec(QStringLiteral("UPDATE StrJgf SET 间隔符=?, 结束符=?, 格式举例=? WHERE 格式名称=?"),
                                  {sep, term, example, key});
    }
    return true;
}

bool DeleteTextFormat(const QString &name)
{
    return ExSql(QStringLiteral("DELETE FROM StrJgf WHERE 格式名称=?"), {name});
}

bool SetTextFormatLenient(const QString &name, bool lenient)
{
    if (GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("格式名称=?"), {name}) == 0)
        return false;
    // On is stored as -1 and off as 0.
    return ExSql(QStringLiteral("UPDATE StrJgf SET 宽松识别=? WHERE 格式名称=?"), {lenient ? -1 : 0, name});
}

} // namespace lhc
