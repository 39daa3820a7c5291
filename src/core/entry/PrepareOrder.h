#pragma once

#include "entry/BetOrder.h"
#include "store/DataAccess.h"

#include <QString>

#include <functional>

namespace lhc {

// Sends an order for a network dealer to the dealer's station and waits for its answer.
// Returns true when the dealer accepted it; `message` tells the operator why not.
using UpstreamSender = std::function<bool(TXzRec &order, const Tkhzl &dealer, QString *message)>;

// Asks the operator whether to bet for a client that is itself a network station.
using NetworkClientConfirm = std::function<bool(const TXzRec &order)>;

// Installed by the network layer; without one, orders for network dealers are refused.
void setUpstreamSender(UpstreamSender sender);
// Installed by the desktop program; without one, such orders are allowed.
void setNetworkClientConfirm(NetworkClientConfirm confirm);

// Checks the order against the order rules (CheckOrderRules), fills the identity of an order whose
// KhName is set (identifier, time, operator, level, source) and decides whether it may be posted
// here now. A network dealer's order goes upstream first
// and is marked "网络". False means: do not post; `message` is empty when the operator declined.
bool PrepareOrder(TXzRec &order, QString *message = nullptr);

} // namespace lhc
