#include "net/ExternalAddress.h"

#include "app/Settings.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace lhc {

namespace {

QByteArray fetch(const QString &page, int timeoutMs)
{
    const QUrl url(page.trimmed());
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard; // also bounds a connection that never answers
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(4096) : QByteArray();
    reply->deleteLater();
    return body;
}

} // namespace

QString addressFromAnswer(const QByteArray &answer)
{
    QString text = QString::fromUtf8(answer);
    const QString open = QStringLiteral("是：["), close = QStringLiteral("] 来自");
    const qsizetype start = text.indexOf(open);
    if (start >= 0) {
        const qsizetype end = text.indexOf(close, start + open.size());
        text = end < 0 ? QString() : text.mid(start + open.size(), end - start - open.size());
    }
    text = text.trimmed();
    QHostAddress address;
    return address.setAddress(text) ? text : QString();
}

ExternalAddress lookupExternalAddress(QStringList pages, int timeoutMs)
{
    if (pages.isEmpty())
        pages = Settings::instance().text(Key::IPLOOKUP).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ExternalAddress result;
    for (const QString &page : pages) {
        result.address = addressFromAnswer(fetch(page, timeoutMs));
        if (!result.address.isEmpty())
            break;
    }
    if (result.address.isEmpty()) {
        result.paneText = QStringLiteral("无法获取外网IP");
        result.message = QStringLiteral("无法获取外网IP，请从其它渠道获取。");
    } else {
        result.paneText = QStringLiteral("外网IP：") + result.address;
        result.message = QStringLiteral("您的外网IP是：") + result.address + QStringLiteral("，已复制至剪贴板。");
    }
    return result;
}

} // namespace lhc
