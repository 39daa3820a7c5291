#pragma once

#include "admin/OrderHistory.h"
#include "store/AuditChain.h"

#include <QList>

namespace lhc {

// The audit trail as the "审计记录" page shows and exports it: 序号, 时间, 站点, 操作员, 动作, 姓名, 对象,
// 变更前, 变更后, 哈希.
GridData auditGrid(const QList<AuditRecord> &records);

} // namespace lhc
