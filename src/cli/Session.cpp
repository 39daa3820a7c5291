#include "Session.h"

#include "app/Connect.h"
#include "app/OperationLog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "net/UpstreamSender.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/PeriodData.h"
#include "store/Refresh.h"

#include <QFileInfo>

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
    if (!globals.period.isEmpty() && !globals.db.isEmpty()) {
        *message = QStringLiteral("--db 和 --period 只能用一个。");
        return false;
    }
    bool ok = false;
    if (!globals.period.isEmpty())
        ok = OpenPeriodFile(QFileInfo(globals.period).absoluteFilePath(), message);
    else if (globals.db.isEmpty())
        ok = ConnectDb(LoginType::Local, QString(), message);
    else
        ok = ConnectDb(LoginType::Shared, globals.db, message);
    if (ok) {
        UpgradeSchema();
        // Orders posted here are logged as the desktop logs them.
        setOrderLogSink([](const QString &line) { appendOperationLog(line); });
        // Every committed change of data tells the other stations.
        setChangeSink([](const QList<DataChange> &) { SendRefresh(); });
        // Orders for network dealers go to the dealer's station; a failed connection is not retried here.
        installUpstreamSender();
    }
    return ok;
}

} // namespace lhc::cli
