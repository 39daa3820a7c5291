#pragma once

// A browser's side of the owner's web view for the tests: requests through Qt's network access
// (cookies only as the test passes them), answers with their status, headers and body, and a
// reader of the live stream's events.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace lhc::test {

struct WebAnswer {
    int status = 0; // 0: no HTTP answer (connection refused or closed)
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 elapsedMs = 0;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    // The session token a login answer sets.
    QByteArray sessionToken() const
    {
        const QByteArray cookie = header("Set-Cookie");
        if (!cookie.startsWith("lhc_session="))
            return {};
        return cookie.mid(12, cookie.indexOf(';') - 12);
    }
};

class WebClient {
public:
    explicit WebClient(const QString &baseUrl) : m_base(baseUrl) {}

    WebAnswer get(const QString &path, const QByteArray &token = {}) { return send("GET", path, {}, token); }
    WebAnswer post(const QString &path, const QByteArray &form, const QByteArray &token = {})
    {
        return send("POST", path, form, token);
    }
    // POST /login with the two form fields; the answer carries the token on success.
    WebAnswer login(const QString &operatorName, const QString &password)
    {
        return post(QStringLiteral("/login"),
                    "operator=" + QUrl::toPercentEncoding(operatorName) +
                        "&password=" + QUrl::toPercentEncoding(password));
    }

    WebAnswer send(const QByteArray &method, const QString &path, const QByteArray &body, const QByteArray &token)
    {
        QNetworkReply *reply = m_network.sendCustomRequest(request(path, token), method, body);
        WebAnswer a;
        QElapsedTimer clock;
        clock.start();
        wait(
            reply, [reply] { return reply->isFinished(); }, 20000);
        a.elapsedMs = clock.elapsed();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return a;
    }

    // The live stream of a view; read its events with nextEvent().
    class Stream {
    public:
        explicit Stream(QNetworkReply *reply) : m_reply(reply) {}
        ~Stream()
        {
            m_reply->abort();
            m_reply->deleteLater();
        }
        int status()
        {
            waitForHeaders();
            return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        QNetworkReply *reply() const { return m_reply; }
        // The data of the next event named `name` within `ms`; empty when none came.
        QByteArray nextEvent(const QByteArray &name, int ms)
        {
            QByteArray found;
            WebClient::wait(
                m_reply,
                [&] {
                    m_buffer += m_reply->readAll();
                    qsizetype end;
                    while (found.isEmpty() && (end = m_buffer.indexOf("\n\n")) >= 0) {
                        const QByteArray block = m_buffer.left(end);
                        m_buffer.remove(0, end + 2);
                        QByteArray event, data;
                        for (const QByteArray &line : block.split('\n')) {
                            if (line.startsWith("event: "))
                                event = line.mid(7);
                            else if (line.startsWith("data: "))
                                data = line.mid(6);
                        }
                        if (event == name)
                            found = data;
                    }
                    return !found.isEmpty() || m_reply->isFinished();
                },
                ms);
            return found;
        }
        // Whether the server closed the stream within `ms`.
        bool closedWithin(int ms)
        {
            WebClient::wait(
                m_reply,
                [this] {
                    m_reply->readAll();
                    return m_reply->isFinished();
                },
                ms);
            return m_reply->isFinished();
        }

    private:
        void waitForHeaders()
        {
            WebClient::wait(
                m_reply,
                [this] {
                    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
                        m_reply->isFinished();
                },
                20000);
        }
        QNetworkReply *m_reply;
        QByteArray m_buffer;
    };

    std::unique_ptr<Stream> stream(const QString &path, const QByteArray &token)
    {
        QNetworkRequest r = request(path, token);
        r.setRawHeader("Accept", "text/event-stream");
        return std::make_unique<Stream>(m_network.get(r));
    }

    // Runs the event loop until `done` or `ms` passed; `done` is asked whenever the reply moves.
    template <typename Done> static void wait(QNetworkReply *reply, Done done, int ms)
    {
        if (done())
            return;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        auto check = [&] {
            if (done())
                loop.quit();
        };
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, check);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, check);
        QObject::connect(reply, &QNetworkReply::finished, &loop, check);
        timeout.start(ms);
        loop.exec();
    }

private:
    QNetworkRequest request(const QString &path, const QByteArray &token)
    {
        QNetworkRequest r(QUrl(m_base + path.mid(1)));
        r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        if (!token.isEmpty())
            r.setRawHeader("Cookie", "lhc_session=" + token);
        if (!accept.isEmpty())
            r.setRawHeader("Accept", accept);
        // The tests' certificate is made on the spot and signed by nobody.
        QSslConfiguration tls = r.sslConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        r.setSslConfiguration(tls);
        return r;
    }

public:
    QByteArray accept; // sent as Accept when set (a browser's own navigation: "text/html,…")

private:
    QString m_base; // ends with '/'
    QNetworkAccessManager m_network;
};

} // namespace lhc::test
