#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lhc {

// The trail of every change to money and to what decides money: who (operator, station), when,
// what, on whom, and the figures before and after. Table audit, one row per change, each row
// chained to the one before it by a SHA-256 hash (AuditChain.h), so that a removed, altered or
// reordered row shows. It is not period data: clearing the period leaves it.
enum class AuditAction {
    OrderPosted,     // "下注": every order written, whatever screen or station it came from
    OrderDeleted,    // "撤销下注": one order removed whole
    OrderUndone,     // "撤消上一单": the main window's undo
    LinesDeleted,    // "删除下注明细": an account's lines of one kind, or one line of an order
    ReportPosted,    // "上报": a report batch to a dealer
    ReportWithdrawn, // "撤回上报"
    SettlementRun,   // "对奖": the draw's results written into the bets
    BillPosted,      // "过帐": a settlement result posted to the history bills
    BillReplaced,    // "替换帐单": an earlier bill of the period replaced or removed by posting again
    PaymentReceived, // "收款"
    PaymentMade,     // "付款"
    BillDeleted,     // "删除帐单"
    BillsCleared,    // "清空帐单"
    OddsChanged,     // "赔率变更": odds, rebate or the play kinds open to an account
    CreditChanged,   // "额度变更"
    NetworkChanged,  // "网络设置变更": network flag, address, login of an account
    AccountAdded,    // "增加客户"
    AccountRenamed,  // "修改姓名"
    AccountDeleted,  // "删除客户"
    SettingChanged,  // "系统设置变更": Config.ini, bundle spread, alert lines, short codes
    OperatorAdded,   // "增加操作员"
    OperatorRemoved, // "删除操作员"
    PasswordChanged, // "修改密码"
    PeriodCleared,   // "数据清空"
    PeriodOpened,    // "载入保存过的数据": a saved period opened to work on (recorded in that file)
};

QString auditActionText(AuditAction action);
const QList<AuditAction> &allAuditActions();
std::optional<AuditAction> auditActionFromText(const QString &text);

struct AuditEntry {
    AuditAction action = AuditAction::OrderPosted;
    QString client;       // 姓名: the client or dealer concerned; empty when none
    QString object;       // 对象: order identifier, report number, period, play type, setting …
    QString before;       // 变更前: figures before the change (order lines in the strict text form)
    QString after;        // 变更后: figures after it
    QString operatorName; // empty: the operator logged in at this station
};

// Keyed values of a settings change, for the record's before and after: one "KEY=value" line each,
// only the keys whose value changed.
struct AuditChanges {
    QStringList before;
    QStringList after;
    void compare(const QString &key, const QString &was, const QString &now);
    bool isEmpty() const { return before.isEmpty(); }
    // An entry of the action with the changed keys; appended only when something changed.
    void append(AuditAction action, const QString &client, const QString &object) const;
};

// Appends a record inside the caller's transaction, so that the change and its record commit or
// fail together (one is opened when none is). The chain's head is held until that transaction
// ends (PostgreSQL: the head row's lock; SQLite: the write lock): stations appending at once on one
// database take turns and never fork the chain. Throws DbError.
void appendAudit(const AuditEntry &entry);

// How this station is named in the trail: its host name.
QString auditStation();

// Where the chain ends, as kept apart from the records: the highest position given and, where it
// is kept (the head row on PostgreSQL), that record's hash. nullopt: the head row is missing.
struct AuditHeadMark {
    qint64 position = 0;
    std::optional<QString> hash;
};
std::optional<AuditHeadMark> auditHeadMark();

// The chain's head and what keeps it, for a new database or one from an earlier version
// (createSchema calls it after making the tables).
void createAuditTrail(bool postgres);

} // namespace lhc
