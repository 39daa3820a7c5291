/*
 * Points PrepareOrder's sender hook at the process-wide UpstreamClient's SendOrder.
 */
#include "net/UpstreamSender.h"

#include "entry/PrepareOrder.h"
#include "net/UpstreamClient.h"

namespace lhc {

void installUpstreamSender()
{
    setUpstreamSender([](TXzRec &order, const Tkhzl &dealer, QString *message) {
        return UpstreamClient::instance().SendOrder(order, dealer, message);
    });
}

} // namespace lhc
