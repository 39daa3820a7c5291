#pragma once

#include <QString>

#include <functional>

namespace lhc {

// One row of the trail as stored.
struct AuditRecord {
    qint64 position = 0;  // 序号: 1, 2, 3 … in the order the records were appended
    QString time;         // 时间, "yyyy-MM-dd HH:mm:ss"
    QString station;      // 站点
    QString operatorName; // 操作员
    QString action;       // 动作
    QString client;       // 姓名
    QString object;       // 对象
    QString before;       // 变更前
    QString after;        // 变更后
    QString previousHash; // 前哈希: the hash of the record before, empty for the first
    QString hash;         // 哈希
};

// SHA-256 (hexadecimal) over the previous record's hash and every field of the record, each field
// with its length so that no two records give the same bytes.
QString auditHash(const AuditRecord &record);

// What a walk along the chain found.
struct AuditVerdict {
    bool sound = false;
    bool cancelled = false;
    qint64 count = 0;    // records read
    qint64 position = 0; // the first broken or missing link, 0 when sound
    QString lastHash;    // of the last record, when sound: worth noting down outside the database
    QString message;
};

// Told now and then how many records were checked of how many; false stops the walk.
using AuditProgress = std::function<bool(qint64 done, qint64 total)>;

// Walks the whole trail in order: every position present once, every record linked to the one
// before and matching its own hash, the last one matching the chain's head. Reads one record at a
// time. Throws DbError.
AuditVerdict verifyAuditTrail(const AuditProgress &progress = {});

} // namespace lhc
