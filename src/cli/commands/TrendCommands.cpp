// trend add/import/show/delete/clear/plot: the draw history and its trend tables and plots.
#include "CommandParser.h"
#include "Pictures.h"

#include "settle/trend/DrawList.h"
#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendStats.h"
#include "settle/trend/TrendTables.h"
#include "settle/trend/TrendViews.h"

#include <QFile>
#include <QRegularExpression>

namespace lhc::cli {

namespace {

// A trend table; hits of the number views ("NN\t") print as "*NN".
void trendTable(Invocation &inv, const TrendTable &table)
{
    // The table is headed by the view's own column titles.
    inv.out().table(QStringLiteral("走势"), table.titles);
    for (QStringList row : table.rows) {
        QVariantList cells;
        for (QString &cell : row)
            cells << (cell.endsWith(QLatin1Char('\t')) ? QLatin1Char('*') + cell.chopped(1) : cell);
        inv.out().row(cells);
    }
}

// The period key from the arguments YEAR and PERIOD; false after a usage error.
bool readPeriodKey(Invocation &inv, QString *key)
{
    // Both arguments are parsed before either is judged. The year is checked first, so a bad year
    // is reported even when the period is also bad.
    bool yearOk = false, periodOk = false;
    const int year = inv.arg(0).toInt(&yearOk);
    const int period = inv.arg(1).toInt(&periodOk);
    // A year must lie within 1000 to 9999, so "26" and "20260" are both refused.
    if (!yearOk || year < 1000 || year > 9999) {
        inv.usageError(QStringLiteral("年份“") + inv.arg(0) + QStringLiteral("”无效：需要四位数字。"));
        return false;
    }
    // A period must lie within 1 to 999.
    if (!periodOk || period < 1 || period > 999) {
        inv.usageError(QStringLiteral("期数“") + inv.arg(1) + QStringLiteral("”无效：需要 1 到 999。"));
        return false;
    }
    *key = periodKey(year, period);
    return true;
}

int runTrendAdd(Invocation &inv)
{
    // The period key is read first; a bad year or period stops the command before the numbers are
    // read.
    TrendDraw draw;
    if (!readPeriodKey(inv, &draw.key))
        return kExitUsage;
    const QStringList numbers = inv.arg(2).split(QLatin1Char(','));
    // ok starts as the count check. toInt then clears ok at the first piece that is not an
    // integer, which ends the loop.
    bool ok = numbers.size() == 7;
    for (int i = 0; ok && i < 7; ++i) {
        // Each piece is trimmed, so "1, 2, 3, 4, 5, 6, 49" is accepted. It gives regular numbers 1
        // to 6 and special number 49. A 0 is kept as a number not yet drawn.
        const int n = numbers[i].trimmed().toInt(&ok);
        if (i < 6)
            draw.regular[i] = n;
        else
            draw.special = n;
    }
    if (!ok)
        return inv.usageError(QStringLiteral("开奖号码“") + inv.arg(2) +
                              QStringLiteral("”无效：需要六个平码和一个特码，以逗号分隔（0 表示未开出）。"));
    QString message;
    // addDraw both adds a new period and replaces an existing one.
    if (!addDraw(draw, &message))
        return inv.failAbout(draw.key, message);
    // Shows only the period just added, using the first view over the range from this key to this
    // same key.
    TrendRange range;
    range.kind = TrendRange::FromTo;
    range.from = range.to = draw.key;
    trendTable(inv, loadTrendView(0, range));
    return kExitOk;
}

int runTrendImport(Invocation &inv)
{
    // With no argument the configured address from drawListUrl() is used.
    const QString source = inv.args().isEmpty() ? drawListUrl() : inv.arg(0);
    QString text, message;
    // An http(s) address, or an empty source, is fetched over the network. Anything else is read
    // as a local file.
    if (source.startsWith(QStringLiteral("http://")) || source.startsWith(QStringLiteral("https://")) ||
        source.isEmpty()) {
        inv.status(QStringLiteral("正在下载开奖记录：") + source);
        if (!fetchDrawList(source, &text, &message))
            return inv.failAbout(source, QStringLiteral("更新失败：") + message);
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return inv.fail(QStringLiteral("无法读取文件 ") + source + QStringLiteral("：") + file.errorString());
        text = QString::fromUtf8(file.readAll());
    }
    // A non-empty message means the import stopped partway. The command fails, but the message
    // still reports how many periods were applied.
    const int applied = importDrawList(text, &message);
    if (!message.isEmpty())
        return inv.failAbout(
            source, QStringLiteral("已导入 ") + QString::number(applied) + QStringLiteral(" 期，其后停止：") + message);
    inv.out().table(QStringLiteral("导入"), {QStringLiteral("来源"), QStringLiteral("期数")});
    inv.out().row({source, applied});
    return kExitOk;
}

// The range of periods from --last, --year or --from/--to; false after a usage error.
bool readRange(Invocation &inv, TrendRange *range)
{
    // At most one kind of range may be given. With none, range keeps its default kind.
    const bool last = inv.isSet(QStringLiteral("last"));
    const bool year = inv.isSet(QStringLiteral("year"));
    const bool fromTo = inv.isSet(QStringLiteral("from")) || inv.isSet(QStringLiteral("to"));
    if (int(last) + int(year) + int(fromTo) > 1) {
        inv.usageError(QStringLiteral("--last、--year 和 --from/--to 只能选一种。"));
        return false;
    }
    if (last) {
        range->kind = TrendRange::Last;
        // --last accepts 1 to 1000000 periods.
        if (!inv.readInteger(QStringLiteral("last"), &range->last, 1, 1000000))
            return false;
    } else if (year) {
        range->kind = TrendRange::Year;
        // The year is passed on as text, without validation here.
        range->year = inv.value(QStringLiteral("year"));
    } else if (fromTo) {
        range->kind = TrendRange::FromTo;
        range->from = inv.value(QStringLiteral("from")).trimmed();
        range->to = inv.value(QStringLiteral("to")).trimmed();
        // Each given bound must be a seven-digit period key. A bound that is not given stays empty
        // and leaves that end of the range open.
        static const QRegularExpression key(QStringLiteral("^[0-9]{7}$"));
        for (const QString &option : {QStringLiteral("from"), QStringLiteral("to")})
            if (inv.isSet(option) && !key.match(inv.value(option).trimmed()).hasMatch()) {
                inv.usageError(QStringLiteral("--") + option + QStringLiteral(" 的值“") + inv.value(option) +
                               QStringLiteral("”无效：需要七位期号，年份加三位期数，如 2026001。"));
                return false;
            }
        // The bounds are compared as strings, which orders equal-length seven-digit keys
        // correctly. For example, "2025120" comes before "2026001". The check runs only when both
        // bounds are given.
        if (!range->from.isEmpty() && !range->to.isEmpty() && range->from > range->to) {
            inv.usageError(QStringLiteral("--from ") + range->from + QStringLiteral(" 在 --to ") + range->to +
                           QStringLiteral(" 之后。"));
            return false;
        }
    }
    return true;
}

// The view named by the first argument (name or index) and the range of its options; false
// after a usage error.
bool readViewAndRange(Invocation &inv, int *view, TrendRange *range)
{
    *view = trendViewIndex(inv.arg(0));
    // trendViewIndex accepts a view name or an index and returns a negative number for an unknown
    // one. The error message lists the valid names.
    if (*view < 0) {
        inv.usageError(QStringLiteral("没有这个分类：") + inv.arg(0) + QStringLiteral("（") +
                       trendViewNames().join(QLatin1Char(',')) + QStringLiteral("）"));
        return false;
    }
    return readRange(inv, range);
}

QList<Option> rangeOptions()
{
    // Shared by trend show and trend plot so both read the same range options through readRange.
    return {{{QStringLiteral("last")}, QStringLiteral("期数"), QStringLiteral("最近若干期")},
            {{QStringLiteral("year")}, QStringLiteral("年份"), QStringLiteral("某一年")},
            {{QStringLiteral("from")},
             QStringLiteral("期号"),
             QStringLiteral("从这一期（如 2026001；不给 --to 时到最后一期）")},
            {{QStringLiteral("to")}, QStringLiteral("期号"), QStringLiteral("到这一期（不给 --from 时从第一期起）")}};
}

int runTrendShow(Invocation &inv)
{
    int view = 0;
    TrendRange range;
    if (!readViewAndRange(inv, &view, &range))
        return kExitUsage;
    // --counts lists how often each item occurred in the range instead of printing the trend
    // table.
    if (inv.isSet(QStringLiteral("counts"))) {
        inv.out().table(QStringLiteral("次数"), {QStringLiteral("项目"), QStringLiteral("次数")});
        for (const HitCount &h : CxCs(view, range))
            inv.out().row({h.item, h.count});
        return kExitOk;
    }
    trendTable(inv, loadTrendView(view, range));
    return kExitOk;
}

// The recorded draw named by the arguments YEAR and PERIOD; false after an error (*exitCode).
bool recordedDraw(Invocation &inv, QString *key, int *exitCode)
{
    // A malformed year or period gives the usage exit code; readPeriodKey has already printed the
    // message.
    if (!readPeriodKey(inv, key)) {
        *exitCode = kExitUsage;
        return false;
    }
    // Only periods already recorded can be named.
    if (!periodKeys().contains(*key)) {
        *exitCode = inv.fail(QStringLiteral("没有第 ") + *key + QStringLiteral(" 期的开奖记录。"));
        return false;
    }
    return true;
}

int runTrendDelete(Invocation &inv)
{
    QString key;
    int rc = kExitOk;
    if (!recordedDraw(inv, &key, &rc))
        return rc;
    QString message;
    if (!deleteDraw(key, &message))
        return inv.failAbout(key, message);
    inv.out().table(QStringLiteral("删除"), {QStringLiteral("期号")});
    inv.out().row({key});
    return kExitOk;
}

int runTrendClear(Invocation &inv)
{
    // The count is taken before clearing, so the table reports how many periods were removed.
    const qsizetype periods = periodKeys().size();
    QString message;
    if (!clearDraws(&message))
        return inv.fail(message);
    inv.out().table(QStringLiteral("清空"), {QStringLiteral("期数")});
    inv.out().row({periods});
    return kExitOk;
}

int runTrendPlot(Invocation &inv)
{
    int view = 0;
    TrendRange range;
    if (!readViewAndRange(inv, &view, &range))
        return kExitUsage;
    const QString item = inv.value(QStringLiteral("item"));
    // An --item must be one of this view's items. The error lists all of them.
    if (!item.isEmpty() && !trendItems(view).contains(item))
        return inv.usageError(QStringLiteral("分类 ") + trendViewNames().at(view) + QStringLiteral(" 没有项目“") +
                              item + QStringLiteral("”（") + trendItems(view).join(QLatin1Char(',')) +
                              QStringLiteral("）"));
    // Defaults of 900 by 400. Each dimension is read only when its option is set, within 200–10000
    // for width and 150–10000 for height.
    int width = 900, height = 400;
    if ((inv.isSet(QStringLiteral("width")) && !inv.readInteger(QStringLiteral("width"), &width, 200, 10000)) ||
        (inv.isSet(QStringLiteral("height")) && !inv.readInteger(QStringLiteral("height"), &height, 150, 10000)))
        return kExitUsage;
    // --svg is required, but it is checked only after the view, range, item and size have passed.
    const QString svg = inv.value(QStringLiteral("svg"));
    if (svg.isEmpty())
        return inv.usageError(QStringLiteral("缺少 --svg 文件。"));
    QString message;
    // writeTrendPlot returns the plot's title on success and an empty string on failure, with the
    // reason in message.
    const QString written = writeTrendPlot(view, item, range, svg, QSize(width, height), &message);
    if (written.isEmpty())
        return inv.failAbout(svg, message);
    inv.status(QStringLiteral("已保存：") + svg);
    inv.out().table(QStringLiteral("图表"), {QStringLiteral("文件"), QStringLiteral("标题")});
    inv.out().row({svg, written});
    return kExitOk;
}

// Registers the trend commands during static initialisation, as in the other command files.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("trend add"),
        .task = Task::Settlement,
        .summary = QStringLiteral("新增或替换一期开奖记录"),
        .args = {{QStringLiteral("年份"), QStringLiteral("四位数字")},
                 {QStringLiteral("期数"), QStringLiteral("1 到 999")},
                 {QStringLiteral("号码"),
                  QStringLiteral("六个平码和特码，以逗号分隔，如 1,2,3,4,5,6,49（0 表示未开出）")}},
        .run = runTrendAdd,
    });
    registerCommand({
        .name = QStringLiteral("trend import"),
        .task = Task::Settlement,
        .summary = QStringLiteral("导入开奖记录列表（文件或网址，默认为设置中的下载地址）"),
        .args = {{QStringLiteral("来源"), QStringLiteral("文件或 http(s) 网址"), Argument::Optional}},
        .run = runTrendImport,
    });
    registerCommand({
        .name = QStringLiteral("trend show"),
        .task = Task::Settlement,
        .summary = QStringLiteral("走势表（中奖号码显示为 *NN），或各项目出现的次数"),
        .args = {{QStringLiteral("分类"), QStringLiteral("走势分类的名称或序号")}},
        .options = rangeOptions() +
            QList<Option>{{{QStringLiteral("counts")}, {}, QStringLiteral("只列出各项目出现的次数")}},
        .run = runTrendShow,
    });
    registerCommand({
        .name = QStringLiteral("trend delete"),
        .task = Task::Settlement,
        .summary = QStringLiteral("删除一期开奖记录（其后各期的遗漏重新计算）"),
        .args = {{QStringLiteral("年份"), QStringLiteral("四位数字")},
                 {QStringLiteral("期数"), QStringLiteral("1 到 999")}},
        .run = runTrendDelete,
        .destructive = Confirmation{.question = QStringLiteral("确定要删除此记录吗?"),
                                    .target =
                                        [](Invocation &inv) {
                                            // Checks that the period is recorded before the
                                            // confirmation question is asked. A bad or unrecorded
                                            // period fails without prompting.
                                            QString key;
                                            int rc = kExitOk;
                                            recordedDraw(inv, &key, &rc);
                                            return rc;
                                        }},
    });
    // trend clear takes no arguments; its confirmation asks the question alone, with no target
    // check.
    registerCommand({
        .name = QStringLiteral("trend clear"),
        .task = Task::Settlement,
        .summary = QStringLiteral("清空全部开奖记录和走势"),
        .run = runTrendClear,
        .destructive = Confirmation{QStringLiteral("确定要清空记录吗?")},
    });
    // The plot's options list --svg and --item first, then the shared range options, then the
    // width and height options.
    registerCommand({
        .name = QStringLiteral("trend plot"),
        .task = Task::Settlement,
        .summary = QStringLiteral("把走势画成 SVG 图：一个号码或项目的遗漏走势，或各项目出现的次数"),
        .details = QStringLiteral(
            "有 --item 时画这个项目每期的遗漏期数（折线），否则画各项目出现的次数（柱状）。不需要窗口。"),
        .args = {{QStringLiteral("分类"), QStringLiteral("走势分类的名称或序号")}},
        .options = QList<Option>{{{QStringLiteral("svg")}, QStringLiteral("文件"), QStringLiteral("写入的 SVG 文件")},
                                 {{QStringLiteral("item")},
                                  QStringLiteral("项目"),
                                  QStringLiteral("号码（如 07）或分组名（如 鼠、红波）")}} +
            rangeOptions() +
            QList<Option>{{{QStringLiteral("width")}, QStringLiteral("像素"), QStringLiteral("图宽（默认 900）")},
                          {{QStringLiteral("height")}, QStringLiteral("像素"), QStringLiteral("图高（默认 400）")}},
        .run = runTrendPlot,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
