#pragma once

// Report texts of a name's or a level's bets, as the copy links put them on the clipboard.

#include "domain/PlayKinds.h"

#include <QString>

namespace lhc {

// The result of one copy operation. `text` is empty when there is nothing to copy; then
// `summary` is empty and `total` 0 as well. `error` is set for a copy type the operation does
// not know ("… 类型错误", an information message); the text is empty then too.
struct CopyText {
    QString text;
    QString summary;  // e.g. "散码个数:2   金额:151"
    double total = 0; // whole-number total of the entries
    QString error;

    bool isEmpty() const { return text.isEmpty(); }
};

// copyType "散码" (the name's own numbers, hzName) or "吃码", "玩家", "上庄" (those views).
CopyText CopySmStr(const QString &copyType, const QString &hzName);
// copyType "单个" (the rows of hzName), "玩家" or "上庄" (the rows of that level).
CopyText CopyBtStr(const QString &copyType, const QString &hzName);
CopyText CopyPmStr(const QString &copyType, const QString &hzName);
CopyText CopyPtStr(const QString &copyType, const QString &hzName);

inline const QString kCopySeparator = QStringLiteral("------------------------");

// What a copy menu entry puts on the clipboard and tells the operator.
struct CopyOutcome {
    bool copied = false; // true: put `clipboard` on the clipboard, show `message` with the
                         // information icon; false: show `message` with the warning icon
                         // (information icon when `typeError`)
    bool typeError = false;
    QString clipboard;
    QString message;
};

// text + "\r\n" + separator + "\r\n" + summary line.
QString clipboardText(const CopyText &copy);

// The entries of the name's menu: one kind of the name's bets (散码数据, 包特数据, 平码数据,
// 平特数据), or all four (所有数据).
CopyOutcome CopyNameData(PlayKind kind, const QString &name);
CopyOutcome CopyAllNameData(const QString &name);
// The entries of the summary menu: for 散码 the view "吃码", "玩家" or "上庄"; for the other
// kinds the level "玩家" or "上庄".
CopyOutcome CopyViewData(PlayKind kind, const QString &viewOrLevel);

} // namespace lhc
