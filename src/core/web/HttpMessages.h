#pragma once

// The web view's answers and what it reads from requests: one place for the headers every answer
// carries, the session cookie and the form fields.

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

class QHttpServerRequest;

namespace lhc {

using HttpStatus = QHttpServerResponder::StatusCode;
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

inline const QByteArray kSessionCookie = QByteArrayLiteral("lhc_session");

struct HttpAnswer {
    HttpStatus status = HttpStatus::Ok;
    QByteArray contentType;
    QByteArray body;
    HttpHeaders headers; // besides the common ones: Set-Cookie, Location, …
};

// Strict headers on every answer: a content security policy that allows only the program's own
// scripts and styles (no inline script) and no framing, no sniffing, no referrer, no caching of
// figures; over TLS also Strict-Transport-Security.
HttpHeaders securityHeaders(bool tls);
// Writes the whole answer with the common headers and its length.
void sendAnswer(QHttpServerResponder &responder, const HttpAnswer &answer, bool tls);
// Writes the status line and headers of a live stream; its events follow as body.
void startEventStream(QHttpServerResponder &responder, bool tls);

HttpAnswer jsonAnswer(const QJsonValue &value, HttpStatus status = HttpStatus::Ok);
// {"错误": message}
HttpAnswer errorAnswer(HttpStatus status, const QString &message);
HttpAnswer redirectAnswer(const QByteArray &location);

// Set-Cookie values: the session (HttpOnly, SameSite=Strict, Secure over TLS) and its removal.
QByteArray sessionCookie(const QByteArray &token, qint64 maxAgeSeconds, bool tls);
QByteArray clearedSessionCookie(bool tls);

// A request header, whatever the case of its name; empty when absent.
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name);
// The value of a cookie the request carries; empty when absent.
QByteArray cookieValue(const QHttpServerRequest &request, const QByteArray &name);
// The fields of an application/x-www-form-urlencoded body.
QUrlQuery formFields(const QByteArray &body);

} // namespace lhc
