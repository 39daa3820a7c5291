#pragma once

// The custom-pick dialog (自定义吃码 / 自定义上报): any set of numbers with an amount or a
// percentage, handed back to the keep/report screen as result texts.

#include <QList>
#include <QString>

namespace lhc {

// The captions that follow the mode text: "吃码" wording, or "上报" wording for any other mode.
struct CustomPickWording {
    QString caption;       // window caption
    QString amountLabel;   // LeJe
    QString percentGroup;  // RzGbBl
    QString percentButton; // BtBl
};
CustomPickWording CustomPickWordingFor(const QString &mode);

// The picked numbers as a comma list, ascending, two digits each (`GetXdhm`).
QString PickedNumbersText(QList<int> numbers);

// 平摊 of a whole amount over the picked numbers: rounded half away from zero to two decimals,
// then to a whole number with ties to even (100 over 8 gives 12, over 24 gives 4).
qint64 ShareWhole(qint64 amount, int count);

// A whole number typed into the amount or percentage box; 0 when empty or unreadable.
qint64 WholeBoxValue(const QString &text);
// The percentage box clamped to 0–100.
int ClampPercent(const QString &text);

// The result texts; both empty when nothing is picked.
struct CustomPickResults {
    QString amount;  // numbers, "|", whole amount
    QString percent; // numbers, "|", whole percentage
};
enum class CustomPickButton { Each, Share, Percent }; // BtMz, BtPt, BtBl
CustomPickResults CustomPickResult(const QList<int> &picked, CustomPickButton button, const QString &amountText,
                                   const QString &percentText);

} // namespace lhc
