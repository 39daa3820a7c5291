/*
 * Keeps logged-in sessions in a hash keyed by the SHA-256 of each token, so every lookup by cookie
 * value hashes it first, and the raw token leaves this class only once, as the result of create().
 */
#include "web/WebSessions.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace lhc {

namespace {

constexpr qsizetype kTokenBytes = 32;
// Base64url without padding turns 32 bytes into 43 characters.
constexpr qsizetype kTokenLength = 43; // base64url of 32 bytes without padding

// Checked before hashing, so any value of another length or with characters outside the base64url
// alphabet finds nothing without a lookup.
bool looksLikeToken(const QByteArray &token)
{
    return token.size() == kTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_';
           });
}

} // namespace

WebSessions::WebSessions(int maxSessions) : m_maxSessions(std::max(1, maxSessions)) {}

// Expires first so dead sessions go before a live one is evicted; when still full, the session
// with the earliest expiry is removed. The 32 random bytes come from the system generator as eight
// 32-bit words.
QByteArray WebSessions::create(const QString &operatorName, qint64 nowMs, qint64 lifetimeMs)
{
    expire(nowMs);
    if (m_sessions.size() >= m_maxSessions) {
        const auto oldest = std::min_element(m_sessions.cbegin(), m_sessions.cend(),
                                             [](const WebSession &a, const WebSession &b) {
                                                 return a.expiresMs < b.expiresMs;
                                             });
        m_sessions.erase(oldest);
    }
    std::array<quint32, kTokenBytes / 4> random;
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray token = QByteArray(reinterpret_cast<const char *>(random.data()), kTokenBytes)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_sessions.insert(keyOf(token), WebSession{operatorName, nowMs + lifetimeMs});
    return token;
}

std::optional<WebSession> WebSessions::find(const QByteArray &token, qint64 nowMs)
{
    if (!looksLikeToken(token))
        return std::nullopt;
    const auto it = m_sessions.find(keyOf(token));
    if (it == m_sessions.end())
        return std::nullopt;
    // Expiry is inclusive: a session made at 0 with a lifetime of 1000 finds nothing at 1000, and
    // is erased there.
    if (it->expiresMs <= nowMs) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    return *it;
}

bool WebSessions::end(const QByteArray &token)
{
    return looksLikeToken(token) && m_sessions.remove(keyOf(token)) > 0;
}

void WebSessions::expire(qint64 nowMs)
{
    m_sessions.removeIf([nowMs](const auto &it) { return it.value().expiresMs <= nowMs; });
}

QByteArray WebSessions::keyOf(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

} // namespace lhc
