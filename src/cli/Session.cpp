#include "Session.h"

#include "app/Connect.h"
#include "app/OperationLog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "net/UpstreamSender.h"
#include "store/DataAccess.h"

#include <QUrl>

namespace lhc::cli {

bool openSession(const Globals &globals, bool needsDatabase, Invocation &inv, QString *message)
{
    if (!initDataDir(resolveDataDir(globals.dataDir), message))
        return false;
    for (const QString &problem : Settings::instance().problems())
        inv.warn(Settings::instance().filePath() + QStringLiteral("：") + problem);
    runtime().operatorName = QStringLiteral("主机");
    runtime().stationId = NewGuidStr();
    if (!needsDatabase)
        return true;
    if (!QUrl(globals.db).password().isEmpty())
        inv.warn(QStringLiteral("注意：数据库密码写在 --db 地址里，其它用户可以在进程列表中看到；"
                                "请改用环境变量 PGPASSWORD 或 ~/.pgpass。"));
    const bool ok = globals.db.isEmpty() ? ConnectDb(LoginType::Local, QString(), message)
                                         : ConnectDb(LoginType::Shared, globals.db, message);
    if (ok) {
        UpgradeSchema();
        // Orders posted here are logged as the desktop logs them.
        setOrderLogSink([](const QString &line) { appendOperationLog(line); });
        // Orders for network dealers go to the dealer's station; a failed connection is not retried here.
        installUpstreamSender();
    }
    return ok;
}

} // namespace lhc::cli
