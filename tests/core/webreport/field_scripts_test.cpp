// The scripts the web-site reporting runs in a dealer's page, and how their answers are read.
#include "webreport/FieldScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

const FieldMap kMap{QStringLiteral("input[name=\"n{NN}\"]"), QStringLiteral("#go")};

// The data object of a script: the JSON text between the script's fixed opening and its last ")".
QJsonObject scriptData(const QString &script, QString *opening = nullptr)
{
    const qsizetype start = script.indexOf(QStringLiteral("})({"));
    EXPECT_GT(start, 0);
    EXPECT_TRUE(script.endsWith(QStringLiteral("})")));
    if (opening)
        *opening = script.left(start + 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(script.mid(start + 3, script.size() - start - 4).toUtf8(),
                                                      &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

QString answer(const QStringList &fields, const QString &submit, bool filled = false, bool submitted = false)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("fields"), QJsonArray::fromStringList(fields)},
                                                       {QStringLiteral("submit"), submit},
                                                       {QStringLiteral("filled"), filled},
                                                       {QStringLiteral("submitted"), submitted}})
                                 .toJson(QJsonDocument::Compact));
}

QStringList allFound()
{
    return QStringList(49, QStringLiteral("found"));
}

} // namespace

TEST(FieldScripts, EachModeCarriesAllFortyNineSelectorsAndTheAmountsOfTheItems)
{
    const QList<WebReportItem> items = {{7, QStringLiteral("200"), 200}, {12, QStringLiteral("150.5"), 150.5}};
    const struct {
        QString script;
        const char *mode;
        bool amounts;
    } cases[] = {{buildCheckScript(kMap), "check", false},
                 {buildFillScript(kMap, items), "fill", true},
                 {buildSubmitScript(kMap, items), "submit", true}};
    for (const auto &c : cases) {
        const QJsonObject data = scriptData(c.script);
        EXPECT_EQ(data.value(QStringLiteral("mode")).toString(), QLatin1String(c.mode));
        EXPECT_EQ(data.value(QStringLiteral("submit")).toString(), QStringLiteral("#go"));
        const QJsonArray fields = data.value(QStringLiteral("fields")).toArray();
        ASSERT_EQ(fields.size(), 49);
        for (int n = 1; n <= 49; ++n) {
            const QJsonObject f = fields[n - 1].toObject();
            EXPECT_EQ(f.value(QStringLiteral("n")).toInt(), n);
            EXPECT_EQ(f.value(QStringLiteral("sel")).toString(), numberSelector(kMap.numberPattern, n));
            const QString expected = !c.amounts ? QString()
                : n == 7                        ? QStringLiteral("200")
                : n == 12                       ? QStringLiteral("150.5")
                                                : QString(); // emptied
            EXPECT_EQ(f.value(QStringLiteral("value")).toString(), expected) << c.mode << " " << n;
        }
    }
}

TEST(FieldScripts, SelectorsStayDataWhateverTheyHold)
{
    QString plainOpening;
    scriptData(buildFillScript(kMap, {}), &plainOpening);
    const QStringList hostile = {
        QStringLiteral("\"]'); window.hacked = 1; ('{N}"),
        QStringLiteral("#a{N}\\\"}); alert(1); //"),
        QStringLiteral("#a{N}</script><script>alert(1)</script>"),
        QStringLiteral("#a{N} DATA)) x"),
        QStringLiteral("#a{N}") + QChar(0x2028) + QStringLiteral("alert(1)") + QChar(0x2029),
        QStringLiteral("#a{N}\n\r\t\u0001*/ `${alert(1)}`"),
    };
    for (const QString &pattern : hostile) {
        const FieldMap map{pattern, pattern};
        const QString script = buildFillScript(map, {{7, QStringLiteral("1"), 1}});
        QString opening;
        const QJsonObject data = scriptData(script, &opening);
        EXPECT_EQ(opening, plainOpening) << pattern.toStdString(); // the code around the data never changes
        EXPECT_EQ(data.value(QStringLiteral("submit")).toString(), pattern);
        EXPECT_EQ(data.value(QStringLiteral("fields")).toArray()[6].toObject().value(QStringLiteral("sel")).toString(),
                  numberSelector(pattern, 7));
        EXPECT_FALSE(script.contains(QChar(0x2028)));
        EXPECT_FALSE(script.contains(QChar(0x2029)));
    }
}

TEST(FieldScripts, AnswersOfAnotherShapeAreNotBelieved)
{
    QStringList unknown = allFound();
    unknown[3] = QStringLiteral("maybe");
    const QVariant answers[] = {
        QVariant(),   // no answer: the page was leaving
        QVariant(42), // not the script's text
        QVariant(QStringLiteral("not json")),
        QVariant(answer(QStringList(48, QStringLiteral("found")), QStringLiteral("found"))),
        QVariant(answer(unknown, QStringLiteral("found"))),
        QVariant(answer(allFound(), QStringLiteral("pressed"))),
        QVariant(QString(200000, QLatin1Char(' '))),
    };
    for (const QVariant &a : answers) {
        const FieldReport report = readFieldReport(a);
        EXPECT_FALSE(report.valid) << a.toString().left(80).toStdString();
        EXPECT_FALSE(report.error.isEmpty());
        EXPECT_FALSE(report.filled);
        EXPECT_FALSE(report.submitted);
    }
}

TEST(FieldScripts, ReportsAndTheirTexts)
{
    QStringList fields = allFound();
    fields[2] = QStringLiteral("missing");
    fields[6] = QStringLiteral("shared");
    fields[44] = QStringLiteral("bad");
    const FieldReport missing = readFieldReport(answer(fields, QStringLiteral("unset")));
    ASSERT_TRUE(missing.valid);
    EXPECT_EQ(missing.foundCount(), 46);
    EXPECT_EQ(missing.problemNumbers(), (QList<int>{3, 7, 45}));
    EXPECT_EQ(missing.fields[6], FieldState::Shared);
    EXPECT_EQ(checkSummary(missing),
              QStringLiteral("找到 46/49 个号码输入框，有问题的号码：03 07 45；提交按钮：未设置。"));
    const QList<WebReportItem> items = {{7, QStringLiteral("200"), 200}, {12, QStringLiteral("150.5"), 150.5}};
    EXPECT_EQ(fillSummary(missing, items),
              QStringLiteral("有 3 个号码的输入框找不到或不能用：03 07 45。没有填入任何金额，也没有提交。"));

    const FieldReport filled = readFieldReport(answer(allFound(), QStringLiteral("found"), true));
    ASSERT_TRUE(filled.valid);
    EXPECT_TRUE(filled.filled);
    EXPECT_EQ(checkSummary(filled), QStringLiteral("找到 49/49 个号码输入框；提交按钮：已找到。"));
    EXPECT_EQ(fillSummary(filled, items), QStringLiteral("已填入 2 个号码，合计 350.5；其余 47 个号码已清空。"));

    EXPECT_EQ(submitSummary(readFieldReport(answer(allFound(), QStringLiteral("found"), false, true))),
              QStringLiteral("已点击网站的提交按钮。"));
    EXPECT_EQ(submitSummary(readFieldReport(answer(allFound(), QStringLiteral("missing")))),
              QStringLiteral("提交按钮找不到，没有提交。"));
    QStringList changed = allFound();
    changed[11] = QStringLiteral("changed");
    EXPECT_EQ(submitSummary(readFieldReport(answer(changed, QStringLiteral("found")))),
              QStringLiteral("以下号码的输入框在填入后有变化：12。没有提交。"));
}
