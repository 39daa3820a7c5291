#include "admin/Accounts.h"

#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

namespace lhc {

bool addAccount(const QString &name, const QString &level, QString *message)
{
    if (name.isEmpty()) {
        if (message)
            *message = QStringLiteral("请输入姓名。");
        return false;
    }
    if (name == kDefaultScheme) {
        if (message)
            *message = QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。");
        return false;
    }
    try {
        Transaction tx;
        if (GetRecordCount(QStringLiteral("khlb"), QStringLiteral("姓名 = ?"), {name}) > 0) {
            if (message)
                *message = QStringLiteral("已存在的姓名。");
            return false;
        }
        Database &db = Database::instance();
        db.exec(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"), {level, name});
        db.exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) "
                               "SELECT ?, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                {name, kDefaultScheme});
        QString error;
        if (!tx.commit(&error)) {
            if (message)
                *message = error;
            return false;
        }
        return true;
    } catch (const DbError &e) {
        if (message)
            *message = e.message();
        return false;
    }
}

} // namespace lhc
