#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace lhc {

struct WebSession {
    QString operatorName;
    qint64 expiresMs = 0; // on the clock the sessions were made with
};

// Logged-in browsers. The browser keeps a random token (its session cookie); the server keeps only
// the token's SHA-256, so a token is never compared or stored as such. A session ends at its
// expiry, at logout, or when the oldest must make room for a new one. Times are milliseconds of a
// monotonic clock the caller supplies. Not thread-safe: one thread serves the web view.
class WebSessions {
public:
    explicit WebSessions(int maxSessions = 1000);

    // A new session; returns its token (43 characters of base64url, 256 random bits).
    QByteArray create(const QString &operatorName, qint64 nowMs, qint64 lifetimeMs);
    // The live session of a token; an expired one is forgotten. Anything that is not a token of
    // this server finds nothing.
    std::optional<WebSession> find(const QByteArray &token, qint64 nowMs);
    // Ends the session of a token (logout); false when there was none.
    bool end(const QByteArray &token);
    // Forgets every expired session.
    void expire(qint64 nowMs);
    // Whether the session of a key (see keyOf) is still known.
    bool holds(const QByteArray &key) const { return m_sessions.contains(key); }

    // What the server keeps of a token, also to tie live streams to their session.
    static QByteArray keyOf(const QByteArray &token);
    int size() const { return int(m_sessions.size()); }

private:
    QHash<QByteArray, WebSession> m_sessions; // by keyOf(token)
    int m_maxSessions;
};

} // namespace lhc
