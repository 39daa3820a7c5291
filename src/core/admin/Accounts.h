#pragma once

#include <QString>

namespace lhc {

// Adds a client ("玩家") or dealer ("上庄") with 排序 30000 and the default odds scheme.
// False with the message to show when the name is taken or reserved.
bool addAccount(const QString &name, const QString &level, QString *message = nullptr);

} // namespace lhc
