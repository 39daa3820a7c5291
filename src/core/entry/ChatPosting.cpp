// Posting the orders of a chat text: each one prepared and written on its own.
#include "entry/ChatImport.h"

#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "store/Statistics.h"

namespace lhc {

QList<ChatPostResult> PostChatOrders(const QList<TXzRec> &orders)
{
    QList<ChatPostResult> results;
    for (const TXzRec &built : orders) {
        ChatPostResult r{built, {}};
        QString message;
        if (PrepareOrder(r.order, &message))
            r.result = PostOrder(r.order);
        else
            r.result = TXzInfo{false, message};
        results << r;
    }
    // A chat text may bring many orders at once.
    if (!orders.isEmpty())
        RefreshStatistics(
            {QStringLiteral("xzlb"), QStringLiteral("SanMa"), QStringLiteral("BaoTe"), QStringLiteral("Plm")});
    return results;
}

} // namespace lhc
