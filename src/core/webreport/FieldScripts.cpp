/*
 * Builds the JavaScript run in a site's page to check, fill or submit the 49 number fields, and
 * reads the JSON text that script returns into a FieldReport, which the summaries turn into
 * messages. Every mode runs the same script: it locates each number's selector in the page and its
 * frames, marks each field's state, marks fields that two numbers share, and only fills all
 * fields, or clicks submit, when every field is found. The data goes in as one JSON literal, so
 * selectors are never spliced into the code.
 */
#include "webreport/FieldScripts.h"

#include "app/Amount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace lhc {

namespace {

// The one script of the three modes. Its data object takes the place of DATA at the end: a JSON
// text, put in once, so nothing in a selector is ever read as script.
const char kScript[] = R"JS((function (data) {
  "use strict";
  function find(doc, selector) {
    const hit = doc.querySelector(selector);
    if (hit) return hit;
    for (const frame of doc.querySelectorAll("iframe, frame")) {
      let inner = null;
      try { inner = frame.contentDocument; } catch (e) { inner = null; }
      if (inner) {
        const found = find(inner, selector);
        if (found) return found;
      }
    }
    return null;
  }
  function locate(selector) {
    try { return { element: find(document, selector) }; } catch (e) { return { bad: true }; }
  }
  function editable(el) {
    const tag = String(el.tagName || "").toLowerCase();
    if (tag === "textarea") return !el.disabled && !el.readOnly;
    if (tag !== "input") return false;
    if (["text", "number", "tel", "search"].indexOf(String(el.type).toLowerCase()) < 0) return false;
    return !el.disabled && !el.readOnly;
  }
  function put(el, value) {
    el.value = value;
    el.dispatchEvent(new Event("input", { bubbles: true }));
    el.dispatchEvent(new Event("change", { bubbles: true }));
  }
  const elements = [];
  const states = data.fields.map(function (field, i) {
    const r = locate(field.sel);
    if (r.bad) return "bad";
    if (!r.element) return "missing";
    if (!editable(r.element)) return "notfield";
    elements[i] = r.element;
    return "found";
  });
  const owner = new Map();
  elements.forEach(function (el, i) {
    if (owner.has(el)) {
      states[i] = "shared";
      states[owner.get(el)] = "shared";
    } else {
      owner.set(el, i);
    }
  });
  let submit = "unset";
  let button = null;
  if (data.submit !== "") {
    const r = locate(data.submit);
    button = r.element || null;
    submit = r.bad ? "bad" : button ? "found" : "missing";
  }
  let filled = false;
  let submitted = false;
  if (data.mode === "fill" && states.every(function (s) { return s === "found"; })) {
    data.fields.forEach(function (field, i) { put(elements[i], field.value); });
    filled = true;
  } else if (data.mode === "submit") {
    data.fields.forEach(function (field, i) {
      if (states[i] === "found" && elements[i].value !== field.value) states[i] = "changed";
    });
    if (submit === "found" && states.every(function (s) { return s === "found"; })) {
      button.click();
      submitted = true;
    }
  }
  return JSON.stringify({ fields: states, submit: submit, filled: filled, submitted: submitted });
})(DATA))JS";

// Compact JSON of an object is already a JavaScript object expression, so it needs no further
// quoting.
QString jsonLiteral(const QJsonObject &data)
{
    QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    // Line and paragraph separators are legal in JSON strings; escaped they are plain in any script.
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

// A number without an item gets an empty string, so fill mode clears every field not in items; a
// repeated number keeps its last item's amount. Item numbers must lie in 1 … 49, since values is
// indexed by number − 1.
QString buildScript(const char *mode, const FieldMap &map, const QList<WebReportItem> &items)
{
    QStringList values(49);
    for (const WebReportItem &item : items)
        values[item.number - 1] = item.amount;
    QJsonArray fields;
    for (int n = 1; n <= 49; ++n)
        fields.append(QJsonObject{{QStringLiteral("n"), n},
                                  {QStringLiteral("sel"), numberSelector(map.numberPattern, n)},
                                  {QStringLiteral("value"), values[n - 1]}});
    const QJsonObject data{{QStringLiteral("mode"), QString::fromLatin1(mode)},
                           {QStringLiteral("fields"), fields},
                           {QStringLiteral("submit"), map.submitSelector}};
    const QString script = QString::fromUtf8(kScript);
    // at points just past the '(' of the last "(DATA)", and mid(at + 4) skips the four letters
    // DATA, so the JSON takes their place between the parentheses.
    const qsizetype at = script.lastIndexOf(QStringLiteral("(DATA)")) + 1;
    return script.left(at) + jsonLiteral(data) + script.mid(at + 4);
}

// Any text outside the seven states the script returns maps to nullopt, which makes the whole
// report unreadable.
std::optional<FieldState> stateFromText(const QString &text)
{
    static const QHash<QString, FieldState> states = {
        {QStringLiteral("found"), FieldState::Found},     {QStringLiteral("missing"), FieldState::Missing},
        {QStringLiteral("bad"), FieldState::BadSelector}, {QStringLiteral("notfield"), FieldState::NotAField},
        {QStringLiteral("shared"), FieldState::Shared},   {QStringLiteral("changed"), FieldState::Changed},
        {QStringLiteral("unset"), FieldState::Unset}};
    const auto it = states.constFind(text);
    return it == states.constEnd() ? std::nullopt : std::optional(*it);
}

FieldReport unreadable(const QString &why)
{
    FieldReport report;
    report.error = why;
    return report;
}

} // namespace

QString buildCheckScript(const FieldMap &map)
{
    return buildScript("check", map, {});
}

QString buildFillScript(const FieldMap &map, const QList<WebReportItem> &items)
{
    return buildScript("fill", map, items);
}

QString buildSubmitScript(const FieldMap &map, const QList<WebReportItem> &items)
{
    return buildScript("submit", map, items);
}

int FieldReport::foundCount() const
{
    return int(fields.count(FieldState::Found));
}

// A problem is any state but Found; positions are numbers minus one, so the list comes out in
// number order.
QList<int> FieldReport::problemNumbers() const
{
    QList<int> numbers;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i] != FieldState::Found)
            numbers << i + 1;
    return numbers;
}

// A result that is not a string means the script gave no answer, such as while the page still
// loads. Otherwise the text must be at most 100000 characters and hold exactly 49 known field
// states and a known submit state; text that is not JSON gives an empty object and fails the
// count. filled and submitted are false when absent.
FieldReport readFieldReport(const QVariant &result)
{
    if (result.typeId() != QMetaType::QString)
        return unreadable(QStringLiteral("网页没有回应，可能还在载入或已经换了页面，请稍后再试。"));
    const QString text = result.toString();
    if (text.size() > 100000)
        return unreadable(QStringLiteral("网页的回应无法识别。"));
    const QJsonObject answer = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonArray fields = answer.value(QStringLiteral("fields")).toArray();
    const auto submit = stateFromText(answer.value(QStringLiteral("submit")).toString());
    if (fields.size() != 49 || !submit)
        return unreadable(QStringLiteral("网页的回应无法识别。"));
    FieldReport report;
    for (const QJsonValue &v : fields) {
        const auto state = stateFromText(v.toString());
        if (!state)
            return unreadable(QStringLiteral("网页的回应无法识别。"));
        report.fields << *state;
    }
    report.valid = true;
    report.submit = *submit;
    report.filled = answer.value(QStringLiteral("filled")).toBool();
    report.submitted = answer.value(QStringLiteral("submitted")).toBool();
    return report;
}

QString fieldStateText(FieldState state)
{
    switch (state) {
    case FieldState::Found:
        return QStringLiteral("已找到");
    case FieldState::Missing:
        return QStringLiteral("找不到");
    case FieldState::BadSelector:
        return QStringLiteral("选择器有误");
    case FieldState::NotAField:
        return QStringLiteral("不是可填写的输入框");
    case FieldState::Shared:
        return QStringLiteral("与其他号码是同一个输入框");
    case FieldState::Changed:
        return QStringLiteral("填入后被改动");
    case FieldState::Unset:
        return QStringLiteral("未设置");
    }
    return {};
}

// Two digits each, joined by spaces: 3 and 12 give "03 12".
QString numberList(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return texts.join(QLatin1Char(' '));
}

// Found count, then the problem numbers only when there are any, then the submit button's state;
// with 47 found the text starts with 47/49 and lists the two other numbers.
QString checkSummary(const FieldReport &report)
{
    if (!report.valid)
        return report.error;
    QString text = QStringLiteral("找到 %1/49 个号码输入框").arg(report.foundCount());
    const QList<int> problems = report.problemNumbers();
    if (!problems.isEmpty())
        text += QStringLiteral("，有问题的号码：") + numberList(problems);
    return text + QStringLiteral("；提交按钮：") + fieldStateText(report.submit) + QStringLiteral("。");
}

// Without filled nothing was written, so the message lists every number that was not found. The
// cleared count is 49 minus the item count: 5 items report 44 cleared.
QString fillSummary(const FieldReport &report, const QList<WebReportItem> &items)
{
    if (!report.valid)
        return report.error;
    if (!report.filled) {
        const QList<int> problems = report.problemNumbers();
        return QStringLiteral("有 %1 个号码的输入框找不到或不能用：%2。没有填入任何金额，也没有提交。")
            .arg(problems.size())
            .arg(numberList(problems));
    }
    return QStringLiteral("已填入 %1 个号码，合计 %2；其余 %3 个号码已清空。")
        .arg(items.size())
        .arg(formatAmount(webReportTotal(items)))
        .arg(49 - items.size());
}

// With the button found and nothing submitted, some field was not in found state after the value
// check, so the listed numbers are those changed after filling together with any missing, bad or
// shared ones.
QString submitSummary(const FieldReport &report)
{
    if (!report.valid)
        return report.error;
    if (report.submitted)
        return QStringLiteral("已点击网站的提交按钮。");
    if (report.submit != FieldState::Found)
        return QStringLiteral("提交按钮%1，没有提交。").arg(fieldStateText(report.submit));
    return QStringLiteral("以下号码的输入框在填入后有变化：%1。没有提交。").arg(numberList(report.problemNumbers()));
}

} // namespace lhc
