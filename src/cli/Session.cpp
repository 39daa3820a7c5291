#include "Session.h"

#include "app/Connect.h"
#include "app/Runtime.h"
#include "net/UpstreamSender.h"
#include "store/DataAccess.h"

namespace lhc::cli {

bool openSession(const QString &dataDir, const QString &dbUrl, bool needsDatabase, QString *message)
{
    if (!initDataDir(resolveDataDir(dataDir), message))
        return false;
    runtime().operatorName = QStringLiteral("主机");
    runtime().stationId = NewGuidStr();
    if (!needsDatabase)
        return true;
    const bool ok = dbUrl.isEmpty() ? ConnectDb(LoginType::Local, QString(), message)
                                    : ConnectDb(LoginType::Shared, dbUrl, message);
    if (ok) {
        UpgradeSchema();
        // Orders for network dealers go to the dealer's station; a failed connection is not retried here.
        installUpstreamSender();
    }
    return ok;
}

} // namespace lhc::cli
