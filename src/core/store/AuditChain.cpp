/*
 * Checks the audit trail's hash chain. auditHash derives a record's SHA-256 from its previous hash
 * and its own fields. verifyAuditTrail streams the stored records in position order, recomputes
 * each record's hash, and compares each record's previous hash with the hash of the record before
 * it. After the last record it checks the count and the final hash against the head mark, which is
 * kept apart from the records. The first break found ends the walk with its position and a
 * message, and a progress callback, when given, can also stop it.
 */
#include "store/AuditChain.h"

#include "store/AuditTrail.h"
#include "store/BulkRows.h"
#include "store/Database.h"

#include <QCryptographicHash>

namespace lhc {

namespace {

// Each field is written as its UTF-8 byte length, a colon, then the bytes, so field boundaries
// cannot shift: the fields "a","bc" hash as 1:a2:bc, while "ab","c" hash as 2:ab1:c.
void addField(QCryptographicHash &hash, const QString &field)
{
    const QByteArray bytes = field.toUtf8();
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(QByteArrayView(":"));
    hash.addData(bytes);
}

QString at(qint64 position)
{
    return QStringLiteral("第 %1 条").arg(position);
}

} // namespace

QString auditHash(const AuditRecord &r)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The field order is part of the hash, so reordering or adding fields makes every stored
    // record fail verification.
    for (const QString &field : {r.previousHash, QString::number(r.position), r.time, r.station, r.operatorName,
                                 r.action, r.client, r.object, r.before, r.after})
        addField(hash, field);
    return QString::fromLatin1(hash.result().toHex());
}

AuditVerdict verifyAuditTrail(const AuditProgress &progress)
{
    AuditVerdict v;
    auto broken = [&v](qint64 position, const QString &message) {
        v.position = position;
        v.message = QStringLiteral("审计记录") + at(position) + message;
        return v;
    };
    // The records and the head from one state of the data, whatever is appended meanwhile.
    ReadSnapshot snapshot;
    QString lastHash;
    qint64 total = 0;
    // The total only feeds progress reports, so the extra count query runs only when a callback is
    // given, and the total stays 0 if it returns no row.
    if (progress) {
        QSqlQuery count = Database::instance().exec(QStringLiteral("SELECT COUNT(*) FROM audit"));
        if (count.next())
            total = count.value(0).toLongLong();
    }
    {
        RowStream rows(QStringLiteral("SELECT 序号, 时间, 站点, 操作员, 动作, 姓名, 对象, 变更前, 变更后, 前哈希, 哈希 "
                                      "FROM audit ORDER BY 序号"));
        while (rows.next()) {
            AuditRecord r;
            r.position = rows.value(0).toLongLong();
            r.time = rows.value(1).toString();
            r.station = rows.value(2).toString();
            r.operatorName = rows.value(3).toString();
            r.action = rows.value(4).toString();
            r.client = rows.value(5).toString();
            r.object = rows.value(6).toString();
            r.before = rows.value(7).toString();
            r.after = rows.value(8).toString();
            r.previousHash = rows.value(9).toString();
            r.hash = rows.value(10).toString();
            // Positions must run 1, 2, 3 … with no gap. After 4 good records, a row numbered 6
            // reports position 5 as missing, and a second row numbered 4 reports a duplicate at 5.
            const qint64 expected = v.count + 1;
            if (r.position > expected)
                return broken(expected, QStringLiteral("缺失：下一条是") + at(r.position) + QStringLiteral("。"));
            if (r.position < expected)
                return broken(expected,
                              QStringLiteral("的序号重复或顺序错乱（记为") + at(r.position) + QStringLiteral("）。"));
            // lastHash starts empty, which matches the empty previous hash of the first record.
            if (r.previousHash != lastHash)
                return broken(expected, QStringLiteral("与前一条记录的链接断开：前面的记录被删除、改动或调换过。"));
            if (auditHash(r) != r.hash)
                return broken(expected, QStringLiteral("的内容被改动过：与它的哈希不符。"));
            lastHash = r.hash;
            ++v.count;
            // Progress is reported every 1000 records. A cancelled walk is marked neither sound
            // nor broken.
            if (progress && v.count % 1000 == 0 && !progress(v.count, total)) {
                v.cancelled = true;
                v.message = QStringLiteral("校验已取消：已查过 %1 条，没有发现问题。").arg(v.count);
                return v;
            }
        }
    }
    const std::optional<AuditHeadMark> head = auditHeadMark();
    if (!head) {
        v.position = v.count + 1;
        v.message = QStringLiteral("审计记录的链头缺失：无法确认最后的记录是否完整。");
        return v;
    }
    // A head ahead of the records means records were cut off at the end; a head behind them means
    // rows exist past what the head recorded. An empty trail with a head at 0 comes out sound.
    if (head->position > v.count)
        return broken(v.count + 1,
                      QStringLiteral("缺失：链头记有 %1 条记录，只找到 %2 条。").arg(head->position).arg(v.count));
    if (head->position < v.count)
        return broken(head->position + 1, QStringLiteral("不在链上：链头只记有 %1 条记录。").arg(head->position));
    // Only the PostgreSQL head keeps a hash; on SQLite the head mark carries just the position, so
    // this comparison is skipped.
    if (head->hash && *head->hash != lastHash)
        return broken(v.count, QStringLiteral("与链头记下的哈希不符：最后一条记录被改动或调换过。"));
    v.sound = true;
    v.lastHash = lastHash;
    v.message = QStringLiteral("审计记录完好：共 %1 条，每条都在链上。").arg(v.count);
    return v;
}

} // namespace lhc
