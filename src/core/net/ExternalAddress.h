#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lhc {

// The address in a look-up page's answer: the bare trimmed text, or the text between
// "是：[" and "] 来自"; empty when the answer holds no address.
QString parseAddressAnswer(const QByteArray &answer);

// Asks each page in turn (GET with a browser user agent) until one answers with an address.
// Blocks with a local event loop, at most `timeoutMs` per page; empty when none answers.
QString LookupExternalAddress(const QStringList &pages, int timeoutMs = 5000);

// The look-up pages of setting IPLOOKUP (separated by blanks or commas).
QStringList lookupPages();

} // namespace lhc
