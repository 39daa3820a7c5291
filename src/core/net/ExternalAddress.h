#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lhc {

// The station's address as the internet sees it, asked from IP-lookup web pages.
struct ExternalAddress {
    QString address;   // empty when no page gave one
    QString paneText;  // "外网IP：" + address, or "无法获取外网IP"
    QString message;   // what the operator is told (information)
};

// The address in one page's answer: the text between "是：[" and "] 来自" when the page words it
// so, else the whole answer trimmed; empty unless it reads as an IP address.
QString addressFromAnswer(const QByteArray &answer);

// Asks the pages in turn (default: the IPLOOKUP setting) until one gives an address. Runs a local
// event loop while it waits (input held back); each page gets `timeoutMs`.
ExternalAddress lookupExternalAddress(QStringList pages = {}, int timeoutMs = 8000);

} // namespace lhc
