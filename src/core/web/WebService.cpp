/*
 * Answers every HTTP request of the owner's web view on the service's own thread. handleRequest
 * picks out form logins and live-stream requests, which answer later or keep their connection, and
 * sends every other request the answer built by answer(), which routes to logout, the JSON data
 * paths behind a session, or one of the fixed page files. Logins pass through LoginThrottle: a
 * login whose turn has not come waits on a timer, its responder kept in m_waiting by socket until
 * the turn comes or the browser disconnects. The heartbeat timer expires sessions and closes the
 * streams whose session is gone, and change notices reach the streams through RefreshThrottle.
 */
#include "web/WebService.h"

#include "app/ProgramLog.h"
#include "app/Settings.h"
#include "store/Database.h"
#include "store/OperatorLogin.h"
#include "web/EventStreams.h"
#include "web/HttpMessages.h"
#include "web/OwnerFigures.h"
#include "web/WebListener.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>

namespace lhc {

namespace {

// Orders carried in each figures event of a live stream, a smaller window than a plain /api/orders
// request gets by default.
constexpr int kOrdersInUpdate = 30;
// Default and upper bound of the limit query item of /api/orders; a limit outside 1 … 500 is
// refused with 400, not clamped.
constexpr int kDefaultOrderLimit = 50;
constexpr int kMostOrders = 500;
// Upper bounds of a login: raw body bytes first, then name and password characters after decoding;
// longer input is refused, never cut short.
constexpr qsizetype kMostFormBytes = 4096;
constexpr qsizetype kMostNameLength = 64;
constexpr qsizetype kMostPasswordLength = 256;

// One servable file: the request path it answers, the Qt resource it is read from, and its
// Content-Type.
struct PageFile {
    const char *path;
    const char *resource;
    const char *type;
};

// The files of the page: nothing else is ever read to answer a request.
const PageFile kFiles[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/login", ":/web/login.html", "text/html; charset=utf-8"},
    {"/static/owner.js", ":/web/owner.js", "text/javascript; charset=utf-8"},
    {"/static/login.js", ":/web/login.js", "text/javascript; charset=utf-8"},
    {"/static/owner.css", ":/web/owner.css", "text/css; charset=utf-8"},
};

// Exact match on the path alone (callers pass url().path(), so a query string does not matter);
// any other path, including one with a trailing slash such as /login/, gives null.
const PageFile *pageFile(const QString &path)
{
    for (const PageFile &f : kFiles)
        if (path == QLatin1String(f.path))
            return &f;
    return nullptr;
}

// Reads the whole resource into the body each time it is served; the other fields of the answer
// keep HttpAnswer's defaults.
HttpAnswer fileAnswer(const PageFile &file)
{
    QFile f(QString::fromLatin1(file.resource));
    f.open(QIODevice::ReadOnly);
    HttpAnswer a;
    a.contentType = file.type;
    a.body = f.readAll();
    return a;
}

// A name typed by a stranger, fit for one log line.
QString loggable(const QString &text)
{
    // Keeps the first 32 characters, turns each unprintable one (a newline would split the log
    // line) into '?', and marks a cut with an ellipsis: a 40-character name logs as its first 32
    // characters followed by ….
    QString out;
    for (const QChar c : text.left(32))
        out += c.isPrint() ? c : QChar(u'?');
    return text.size() > 32 ? out + QStringLiteral("…") : out;
}

// Every path under /api/ needs GET and a session in answer(), whether or not dataAnswer knows the
// path.
bool isDataPath(const QString &path)
{
    return path.startsWith(QStringLiteral("/api/"));
}

} // namespace

// What a login carries from the request into the throttled check; it is copied into the waiting
// timer's lambda, so it outlives the request.
struct WebService::Login {
    QString name;
    QString password;
    QString address;
    bool fromForm = false; // the browser's own form submission, not a script's request
};

WebService::WebService(const WebConfig &config, const WebLimits &limits, std::optional<QSslConfiguration> tls,
                       QObject *parent)
    : QAbstractHttpServer(parent), m_config(config), m_limits(limits), m_tls(std::move(tls)),
      m_sessions(limits.maxSessions), m_throttle(config.loginDelayMs),
      m_streams(std::make_unique<EventStreams>(limits.maxUnsentBytes)), m_updates(limits.updateIntervalMs)
{
    // m_clock defaults to the time since construction on this monotonic timer; setClock replaces
    // it for sessions only, while the login throttle always reads m_monotonic directly.
    m_monotonic.start();
    m_clock = [this] { return m_monotonic.elapsed(); };
    // publish is given a function from a view to its event, so each stream's update is built for
    // the view that stream passed in; the figures are queried here, not when a change is noted.
    connect(&m_updates, &RefreshThrottle::reload, this,
            [this] { m_streams->publish([this](const OwnerView &view) { return figuresEvent(view); }); });
    // One tick both drops expired sessions (closing their streams) and lets the streams send their
    // heartbeat; the timer runs only once start() has listened.
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        expireSessions();
        m_streams->heartbeat();
    });
}

WebService::~WebService()
{
    // Streams and waiting answers write to connections the library deletes with itself.
    m_streams->closeAll();
    m_waiting.clear();
}

// The listener gets the limits and the optional TLS configuration; when it cannot listen it is
// deleted here because it was never bound, and port() stays 0. bind() hands it to the library, and
// only then does the heartbeat start.
bool WebService::start(QString *error)
{
    m_listener = new WebListener(m_limits, m_tls);
    if (!m_listener->listen(m_config.address, m_config.port)) {
        if (error)
            *error = m_listener->errorString();
        delete m_listener;
        m_listener = nullptr;
        return false;
    }
    bind(m_listener);
    m_heartbeat.start(m_limits.heartbeatMs);
    return true;
}

// 0 whenever no listener exists, that is before a successful start() or after a failed one.
quint16 WebService::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

// Only schedules: the figures are queried when the refresh throttle reloads, so many notices close
// together cost one query per stream.
void WebService::noteChange()
{
    m_updates.request();
}

// A missing or malformed cookie finds nothing, and an expired session is dropped by the lookup
// itself.
std::optional<WebSession> WebService::sessionOf(const QHttpServerRequest &request)
{
    return m_sessions.find(cookieValue(request, kSessionCookie), now());
}

// The session is looked up once, before routing, so every branch sees the same result. POST /login
// and a logged-in GET /api/events take over the socket themselves; everything else, including
// /api/events without a session, goes through answer(). Database errors from any branch become one
// 500 answer, and the method returns true on every path.
bool WebService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_listener->requestRead(socket);
    const QString path = request.url().path();
    const auto session = sessionOf(request);
    try {
        if (path == QStringLiteral("/login") && request.method() == QHttpServerRequest::Method::Post) {
            login(request, socket);
            return true;
        }
        if (path == QStringLiteral("/api/events") && request.method() == QHttpServerRequest::Method::Get && session) {
            openStream(request, socket, *session);
            return true;
        }
        send(request, socket, answer(request, path, session));
    } catch (const DbError &e) {
        programLog(LogLevel::Error, QStringLiteral("网页查询数据库出错：") + e.message());
        send(request, socket, errorAnswer(HttpStatus::InternalServerError, QStringLiteral("数据库出错，请稍后再试。")));
    }
    return true;
}

// Answers 404 in the same form as an unknown path in answer().
void WebService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(request, socket, errorAnswer(HttpStatus::NotFound, QStringLiteral("没有这个地址。")));
}

// Order of checks: logout first, then any /api/ path (method, then session), then the page files
// (existence, then method). So GET /nowhere gets 404 whatever its method, POST / gets 405, GET /
// without a session is sent to /login, and GET /login with one is sent to /.
HttpAnswer WebService::answer(const QHttpServerRequest &request, const QString &path,
                              const std::optional<WebSession> &session)
{
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    if (path == QStringLiteral("/logout")) {
        if (!post)
            return errorAnswer(HttpStatus::MethodNotAllowed, QStringLiteral("只能用 POST。"));
        return logout(request);
    }
    if (isDataPath(path)) {
        if (!get)
            return errorAnswer(HttpStatus::MethodNotAllowed, QStringLiteral("只能用 GET。"));
        if (!session) {
            programLog(LogLevel::Info,
                       QStringLiteral("网页数据请求未登录：") + path + QStringLiteral("，IP地址：") +
                           request.remoteAddress().toString());
            return errorAnswer(HttpStatus::Unauthorized, QStringLiteral("请先登录。"));
        }
        return dataAnswer(request, path, *session);
    }
    const PageFile *file = pageFile(path);
    if (!file)
        return errorAnswer(HttpStatus::NotFound, QStringLiteral("没有这个地址。"));
    if (!get)
        return errorAnswer(HttpStatus::MethodNotAllowed, QStringLiteral("只能用 GET。"));
    // The page needs a login; the login page is for those without one.
    if (path == QStringLiteral("/") && !session)
        return redirectAnswer("/login");
    if (path == QStringLiteral("/login") && session)
        return redirectAnswer("/");
    return fileAnswer(*file);
}

// session, names and numbers need no view; every other path first parses the owner view from the
// query and answers 400 with the parser's message when that fails, so even an unknown /api/ path
// with a bad view gets 400 rather than 404.
HttpAnswer WebService::dataAnswer(const QHttpServerRequest &request, const QString &path, const WebSession &session)
{
    if (path == QStringLiteral("/api/session"))
        return jsonAnswer(QJsonObject{{QStringLiteral("操作员"), session.operatorName},
                                      {QStringLiteral("软件"), Settings::instance().text(Key::SOFTNAME)},
                                      {QStringLiteral("剩余秒数"), double((session.expiresMs - now()) / 1000)}});
    if (path == QStringLiteral("/api/names"))
        return jsonAnswer(namesJson());
    if (path == QStringLiteral("/api/numbers"))
        return jsonAnswer(numbersJson());
    OwnerView view;
    QString error;
    if (!parseOwnerView(request.query(), &view, &error))
        return errorAnswer(HttpStatus::BadRequest, error);
    if (path == QStringLiteral("/api/exposure"))
        return jsonAnswer(exposureJson(view));
    if (path == QStringLiteral("/api/risk"))
        return jsonAnswer(riskJson(view));
    if (path == QStringLiteral("/api/keep"))
        return jsonAnswer(keepJson(view));
    if (path == QStringLiteral("/api/orders")) {
        const QUrlQuery query = request.query();
        bool sinceOk = true, limitOk = true;
        const QString sinceText = query.queryItemValue(QStringLiteral("since"));
        const QString limitText = query.queryItemValue(QStringLiteral("limit"));
        // An absent since means 0 and an absent limit means 50; a present item must parse as an
        // integer. since=-1, limit=0, limit=501 or limit=abc each answer 400.
        const int since = sinceText.isEmpty() ? 0 : sinceText.toInt(&sinceOk);
        const int limit = limitText.isEmpty() ? kDefaultOrderLimit : limitText.toInt(&limitOk);
        if (!sinceOk || since < 0 || !limitOk || limit < 1 || limit > kMostOrders)
            return errorAnswer(HttpStatus::BadRequest,
                               QStringLiteral("since 是不小于 0 的序号，limit 是 1 到 ") +
                                   QString::number(kMostOrders) + QStringLiteral(" 的整数。"));
        return jsonAnswer(ordersJson(view, since, limit));
    }
    if (path == QStringLiteral("/api/events"))
        return errorAnswer(HttpStatus::MethodNotAllowed, QStringLiteral("只能用 GET。"));
    return errorAnswer(HttpStatus::NotFound, QStringLiteral("没有这个地址。"));
}

// Whether the browser's own form sent the login is judged by an Accept header containing
// text/html; from here on that choice decides between redirects to /login#reason and JSON or error
// answers. The body size is checked before any parsing, the name is trimmed but the password kept
// as typed: a form with an empty password goes to /login#missing, a script's request gets 400.
void WebService::login(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Login l;
    l.address = request.remoteAddress().toString();
    l.fromForm = headerValue(request, "Accept").contains("text/html");
    if (request.body().size() > kMostFormBytes) {
        send(request, socket, errorAnswer(HttpStatus::PayloadTooLarge, QStringLiteral("登录表单过大。")));
        return;
    }
    const QUrlQuery fields = formFields(request.body());
    l.name = fields.queryItemValue(QStringLiteral("operator"), QUrl::FullyDecoded).trimmed();
    l.password = fields.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    if (l.name.isEmpty() || l.password.isEmpty() || l.name.size() > kMostNameLength ||
        l.password.size() > kMostPasswordLength) {
        send(request, socket,
             l.fromForm ? redirectAnswer("/login#missing")
                        : errorAnswer(HttpStatus::BadRequest, QStringLiteral("请输入操作员和密码。")));
        return;
    }
    // The responder is shared because m_waiting and the waiting timer's lambda may keep it past
    // this call.
    loginInTurn(l, std::make_shared<QHttpServerResponder>(makeResponder(request, socket)), socket);
}

// When the throttle grants the turn, the login is checked at once and any waiting entry of the
// socket dropped. Otherwise it waits at least 1 ms, up to the throttle's earliest turn, then calls
// itself again, and waits once more if the throttle still refuses.
void WebService::loginInTurn(const Login &l, const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket)
{
    const qint64 now = m_monotonic.elapsed();
    if (m_throttle.takeTurn(l.name, l.address, now)) {
        m_waiting.remove(socket);
        finishLogin(l, *responder);
        return;
    }
    // After wrong passwords the answer waits, as the network server's logins do.
    const qint64 wait = std::max<qint64>(1, m_throttle.earliestTurn(l.name, l.address, now) - now);
    // The disconnect handler is connected only on the first wait of a socket, so repeated waits do
    // not stack handlers; removing the entry makes the pending timer find no responder and return.
    if (!m_waiting.contains(socket))
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_waiting.remove(socket); });
    // insert replaces an earlier entry of the same socket, so a timer still holding the older
    // responder finds a different one and gives up.
    m_waiting.insert(socket, responder);
    QTimer::singleShot(std::chrono::milliseconds(wait), this, [this, socket, l, responder] {
        // Gone when the browser left meanwhile.
        if (m_waiting.value(socket) != responder)
            return;
        loginInTurn(l, responder, socket);
    });
}

// A database error abandons the throttle turn instead of counting a failure. A default password is
// recorded as a throttle success yet gets no session, only a refusal. Failures are timed on
// m_monotonic, while the session is made on the service's clock.
void WebService::finishLogin(const Login &l, QHttpServerResponder &responder)
{
    const bool tls = m_tls.has_value();
    // A form sent by the browser itself (before the page's script ran) gets a page back, not JSON.
    auto refuse = [&](HttpStatus status, const QString &message, const QByteArray &reason) {
        sendAnswer(responder, l.fromForm ? redirectAnswer("/login#" + reason) : errorAnswer(status, message), tls);
    };
    WebLoginOutcome outcome;
    try {
        outcome = checkWebLogin(l.name, l.password);
    } catch (const DbError &e) {
        m_throttle.abandoned(l.name, l.address);
        programLog(LogLevel::Error, QStringLiteral("网页登录查询数据库出错：") + e.message());
        refuse(HttpStatus::InternalServerError, QStringLiteral("数据库出错，请稍后再试。"), "error");
        return;
    }
    const QString who = loggable(l.name) + QStringLiteral("，IP地址：") + l.address;
    switch (outcome) {
    case WebLoginOutcome::Accepted: {
        m_throttle.succeeded(l.name, l.address);
        // Widened to qint64 before multiplying so a large hour count cannot overflow int: 12 hours
        // is 43 200 000 ms, and the cookie below then carries 43 200 seconds.
        const qint64 lifetimeMs = qint64(m_config.sessionHours) * 3600 * 1000;
        const QByteArray token = m_sessions.create(l.name, now(), lifetimeMs);
        programLog(LogLevel::Info, QStringLiteral("网页登录成功：") + who);
        HttpAnswer a = l.fromForm ? redirectAnswer("/") : jsonAnswer(QJsonObject{{QStringLiteral("操作员"), l.name}});
        a.headers.append({QByteArrayLiteral("Set-Cookie"), sessionCookie(token, lifetimeMs / 1000, tls)});
        sendAnswer(responder, a, tls);
        return;
    }
    case WebLoginOutcome::DefaultPassword:
        m_throttle.succeeded(l.name, l.address);
        programLog(LogLevel::Warning, QStringLiteral("网页登录被拒绝，仍在使用默认密码：") + who);
        refuse(HttpStatus::Forbidden,
               QStringLiteral("该操作员仍在使用默认密码：请先在本机“系统设置”中修改密码，再从网页登录。"), "default");
        return;
    case WebLoginOutcome::Refused:
        m_throttle.failed(l.name, l.address, m_monotonic.elapsed());
        programLog(LogLevel::Warning, QStringLiteral("网页登录失败，操作员或密码错误：") + who);
        refuse(HttpStatus::Unauthorized, QStringLiteral("操作员或密码错误！"), "wrong");
        return;
    }
}

// Answers 200 with an empty JSON object and a clearing cookie whether or not a session was found,
// so a repeated logout looks like the first. A found session is ended and its streams closed by
// the same key the streams were added with.
HttpAnswer WebService::logout(const QHttpServerRequest &request)
{
    const QByteArray token = cookieValue(request, kSessionCookie);
    if (const auto session = m_sessions.find(token, now())) {
        m_sessions.end(token);
        m_streams->closeSessions({WebSessions::keyOf(token)});
        programLog(LogLevel::Info,
                   QStringLiteral("网页退出登录：") + session->operatorName + QStringLiteral("，IP地址：") +
                       request.remoteAddress().toString());
    }
    HttpAnswer a = jsonAnswer(QJsonObject{});
    a.headers.append({QByteArrayLiteral("Set-Cookie"), clearedSessionCookie(m_tls.has_value())});
    return a;
}

// The view is parsed and the stream limits checked before any responder is made, so a refused
// request still gets an ordinary answer. The first event is built before the stream headers go out
// and starts with an SSE retry field of 3000 ms for the browser's reconnection. After
// startEventStream the socket is marked as streaming and the responder moves into EventStreams,
// which writes to it from then on.
void WebService::openStream(const QHttpServerRequest &request, QTcpSocket *socket, const WebSession &session)
{
    OwnerView view;
    QString error;
    if (!parseOwnerView(request.query(), &view, &error)) {
        send(request, socket, errorAnswer(HttpStatus::BadRequest, error));
        return;
    }
    // The key is taken from the cookie again because WebSession holds no token; it is the key that
    // logout and expireSessions close streams by.
    const QByteArray key = WebSessions::keyOf(cookieValue(request, kSessionCookie));
    if (m_streams->count() >= m_limits.maxStreams || m_streams->countOf(key) >= m_limits.maxStreamsPerSession) {
        programLog(LogLevel::Warning,
                   QStringLiteral("网页实时连接过多，拒绝：") + session.operatorName + QStringLiteral("，IP地址：") +
                       request.remoteAddress().toString());
        send(request, socket,
             errorAnswer(HttpStatus::TooManyRequests, QStringLiteral("实时连接过多，请关闭其它页面。")));
        return;
    }
    // When the snapshot query fails figuresEvent returns empty, so the stream opens with only the
    // retry field.
    const QByteArray first = "retry: 3000\n\n" + figuresEvent(view);
    QHttpServerResponder responder = makeResponder(request, socket);
    startEventStream(responder, m_tls.has_value());
    m_listener->streaming(socket);
    m_streams->add(std::move(responder), socket, key, view, first);
}

// A fresh responder for each answer made while the request is at hand; delayed login answers use
// their kept responder instead.
void WebService::send(const QHttpServerRequest &request, QTcpSocket *socket, const HttpAnswer &answer)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    sendAnswer(responder, answer, m_tls.has_value());
}

// Returns an empty event on a database error, after logging it, so a failed query cannot escape
// from opening a stream or from the throttle's reload that serves every stream.
QByteArray WebService::figuresEvent(const OwnerView &view)
{
    try {
        return EventStreams::event("figures",
                                   QJsonDocument(snapshotJson(view, kOrdersInUpdate)).toJson(QJsonDocument::Compact));
    } catch (const DbError &e) {
        programLog(LogLevel::Error, QStringLiteral("网页实时数据查询数据库出错：") + e.message());
        return {};
    }
}

// Drops expired sessions, then closes every stream whose session key is no longer held: this
// covers expiry and also sessions create() evicted to make room. Logout closes its own streams.
void WebService::expireSessions()
{
    m_sessions.expire(now());
    QList<QByteArray> ended;
    for (const QByteArray &key : m_streams->sessionKeys())
        if (!m_sessions.holds(key))
            ended << key;
    if (!ended.isEmpty())
        m_streams->closeSessions(ended);
}

} // namespace lhc
