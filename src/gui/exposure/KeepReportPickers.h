#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace lhc {

// The entry dialogs that the keep/report menus open modally with the mode text "吃码" or
// "上报"; each returns its result text, empty when the operator cancelled.
struct KeepReportPickers {
    std::function<QString(const QString &mode)> range;      // 段数: "01-24|100"
    std::function<QString(const QString &mode)> sameAmount; // 多号同额: "01,02,鼠|100"
    // 自定义: the amount result ("01,05|20") and the percentage result ("01,05|40").
    std::function<std::pair<QString, QString>(const QString &mode)> custom;
};

} // namespace lhc
