#pragma once

#include <QString>

class QWidget;

namespace lhc {

// The settlement and history screens behind the main window's buttons: "对奖/分析" (RzBitBtn18),
// "历史帐单" (RzBitBtn14, on the side and person chosen in the main window) and "客户清单"
// (RzBitBtn16). False for any other button.
bool openSettleScreen(const QString &buttonName, QWidget *parent, const QString &level, const QString &name);

} // namespace lhc
