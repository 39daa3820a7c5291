/*
 * Builds the web view's HTTP answers and reads headers, cookies and form fields from requests.
 * Every answer, whole or streamed, takes its common headers from securityHeaders, so they are
 * defined in one place. sendAnswer writes the status, the common headers, the answer's own
 * headers, the type and the length, in that order. startEventStream writes only the head of a live
 * stream, with no length, so that events can follow as the body.
 */
#include "web/HttpMessages.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lhc {

HttpHeaders securityHeaders(bool tls)
{
    HttpHeaders h = {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
         "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
    };
    // Strict-Transport-Security is added only over TLS; 31536000 seconds is 365 days.
    if (tls)
        h.append(std::pair<QByteArray, QByteArray>("Strict-Transport-Security", "max-age=31536000"));
    return h;
}

void sendAnswer(QHttpServerResponder &responder, const HttpAnswer &answer, bool tls)
{
    // The status line must come first, and the answer's own headers, such as Set-Cookie or
    // Location, follow the common ones.
    responder.writeStatusLine(answer.status);
    for (const auto &[name, value] : securityHeaders(tls))
        responder.writeHeader(name, value);
    for (const auto &[name, value] : answer.headers)
        responder.writeHeader(name, value);
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    // Content-Length is always written, 0 for an empty body such as a redirect, so that a
    // kept-alive connection knows where the answer ends.
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}

void startEventStream(QHttpServerResponder &responder, bool tls)
{
    responder.writeStatusLine(HttpStatus::Ok);
    for (const auto &[name, value] : securityHeaders(tls))
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
    // No length: the stream's body ends when the connection closes.
    responder.writeHeader("Connection", "close");
    // Asks a proxy that honours this header to pass each event on at once instead of holding it
    // back.
    responder.writeHeader("X-Accel-Buffering", "no");
}

HttpAnswer jsonAnswer(const QJsonValue &value, HttpStatus status)
{
    HttpAnswer a;
    a.status = status;
    a.contentType = "application/json; charset=utf-8";
    // A QJsonDocument holds only an array or an object, so any other value (a string, a number,
    // null) goes through toObject and is written as an empty object {}.
    a.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return a;
}

HttpAnswer errorAnswer(HttpStatus status, const QString &message)
{
    return jsonAnswer(QJsonObject{{QStringLiteral("错误"), message}}, status);
}

HttpAnswer redirectAnswer(const QByteArray &location)
{
    HttpAnswer a;
    a.status = HttpStatus::SeeOther;
    a.headers.append(std::pair<QByteArray, QByteArray>("Location", location));
    return a;
}

QByteArray sessionCookie(const QByteArray &token, qint64 maxAgeSeconds, bool tls)
{
    // Example: token abc, 3600 seconds, over TLS gives lhc_session=abc; Path=/; Max-Age=3600;
    // HttpOnly; SameSite=Strict; Secure.
    return kSessionCookie + '=' + token + "; Path=/; Max-Age=" + QByteArray::number(maxAgeSeconds) +
        "; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : "");
}

QByteArray clearedSessionCookie(bool tls)
{
    // It has the same name, path and attributes as the session cookie but an empty value and
    // Max-Age=0, so the browser drops the cookie it holds.
    return kSessionCookie + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : "");
}

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    // Only the first matching header is returned; later headers with the same name are ignored.
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray cookieValue(const QHttpServerRequest &request, const QByteArray &name)
{
    // The Cookie header is split at ';' and each item trimmed. The first item that begins with
    // name= wins, and because '=' is part of the test, a cookie named x does not match x2=.
    for (const QByteArray &pair : headerValue(request, "Cookie").split(';')) {
        const QByteArray item = pair.trimmed();
        if (item.startsWith(QByteArray(name + '=')))
            return item.mid(name.size() + 1);
    }
    return {};
}

QUrlQuery formFields(const QByteArray &body)
{
    // A form writes a blank as '+'; QUrlQuery reads '+' as itself.
    QByteArray text = body;
    text.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(text));
}

} // namespace lhc
