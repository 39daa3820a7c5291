/*
 * Finds this machine's external address by asking look-up pages over HTTP. lookupPages reads the
 * page list from the settings. LookupExternalAddress tries the pages in order, blocking on a local
 * event loop per request. parseAddressAnswer accepts an answer only when it parses as a host
 * address.
 */
#include "net/ExternalAddress.h"

#include "app/Settings.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace lhc {

QString parseAddressAnswer(const QByteArray &answer)
{
    const QString text = QString::fromUtf8(answer).trimmed();
    const qsizetype start = text.indexOf(QStringLiteral("是：["));
    QString candidate = text;
    if (start >= 0) {
        // Adding 3 skips the three characters of the opening marker.
        const qsizetype from = start + 3;
        const qsizetype end = text.indexOf(QStringLiteral("] 来自"), from);
        // An opening marker without its closing marker gives no address; there is no fallback to
        // the whole text.
        if (end < 0)
            return {};
        candidate = text.mid(from, end - from).trimmed();
    }
    // Only a real address is accepted, so an error page never shows up as the address.
    QHostAddress address;
    if (candidate.isEmpty() || !address.setAddress(candidate))
        return {};
    return candidate;
}

QString LookupExternalAddress(const QStringList &pages, int timeoutMs)
{
    QNetworkAccessManager manager;
    for (const QString &page : pages) {
        // Entries that are not strictly valid URLs with a scheme are skipped rather than
        // requested.
        const QUrl url(page, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            continue;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
        // Two limits apply: the transfer timeout on the request and the guard that quits the loop.
        // Whichever comes first ends the wait.
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(timeoutMs);
        loop.exec();
        QString address;
        // When the guard ended the loop, the reply is unfinished and its partial body is ignored.
        if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
            address = parseAddressAnswer(reply->readAll());
        // Aborting stops a reply the guard cut short, and deleteLater defers freeing it.
        reply->abort();
        reply->deleteLater();
        if (!address.isEmpty())
            return address;
    }
    return {};
}

QStringList lookupPages()
{
    // For example, "a, b c" gives three pages; empty pieces are skipped.
    return Settings::instance()
        .text(Key::IPLOOKUP)
        .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
}

} // namespace lhc
