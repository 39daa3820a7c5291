/*
 * Keeps one logged-in TCP connection per network dealer and sends orders over it, asking the
 * operator through installed hooks when a connection fails. connectAs loops: it drops any stale
 * Link, registers a new one in m_links, and has attempt connect, send the user name and password
 * as a line block, read the one-line login reply and then the odds block, which applyOdds writes
 * into the pl table when the DOWNPL setting is on. A login that succeeds stores its fields through
 * storeLogin. A failure becomes a RetryRequest that either waits for the retry prompt (Wait) or
 * goes to the offer hook and returns (Offer); retryWith resumes an offered retry later. SendOrder
 * checks the order locally, connects, writes the fixed-size record and reads one reply line,
 * reconnecting at most once when the link has dropped. Every wait runs a nested event loop that
 * holds back user input.
 */
#include "net/UpstreamClient.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "net/FrameReader.h"
#include "net/OrderCheck.h"
#include "net/WireCodec.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace lhc {

namespace {

// The connect step's limit; the time-out message divides it by 1000 and shows 3 seconds.
constexpr int kConnectTimeoutMs = 3000;
// Used before the login and before the odds are applied, through the same input-excluding loop as
// every other wait.
constexpr int kStepPauseMs = 200;
// An odds block holds one short line per play type; far more than any dealer has.
constexpr int kMaxOddsLines = 10000;
// Per-line byte cap for the odds block, passed to readLineBlock together with kMaxOddsLines.
constexpr qsizetype kMaxOddsLineBytes = 1024;

// Runs a local event loop until one of the socket's signals or the time-out; the window keeps
// painting, user input waits.
enum class Woken { Signal, Timeout };
// The fold expression connects each given signal to `wake` with the loop as context, so the
// connections end when the loop is destroyed on return. Signal does not say which signal fired, so
// callers check the socket's state again afterwards.
template <typename... Signals> Woken waitOn(QTcpSocket &socket, int ms, Signals... signals)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool signalled = false;
    auto wake = [&] {
        signalled = true;
        loop.quit();
    };
    (QObject::connect(&socket, signals, &loop, wake), ...);
    // The timer starts only after every connection is made, so a time-out cannot arrive before the
    // signals are watched.
    timer.start(ms);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return signalled ? Woken::Signal : Woken::Timeout;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The wait FrameReader calls while it needs bytes. Buffered bytes are reported as More even after
// a disconnect, so the reader can drain them. Quiet means the socket is still connected but
// nothing arrived within `ms`. Gone means it is disconnected with nothing left to read.
FrameReader::Wait waitForBytes(QTcpSocket &socket, int ms)
{
    if (socket.bytesAvailable() > 0)
        return FrameReader::Wait::More;
    if (socket.state() != QAbstractSocket::ConnectedState)
        return FrameReader::Wait::Gone;
    waitOn(socket, ms, &QIODevice::readyRead, &QAbstractSocket::disconnected, &QAbstractSocket::errorOccurred);
    if (socket.bytesAvailable() > 0)
        return FrameReader::Wait::More;
    return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet : FrameReader::Wait::Gone;
}

// write only queues bytes, so this loops on bytesWritten until the socket's buffer is empty. Each
// wait gets its own full timeoutMs. A disconnect ends the loop, and the final check then fails if
// any bytes are still unsent.
bool writeAll(QTcpSocket &socket, const QByteArray &bytes, int timeoutMs)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
        if (waitOn(socket, timeoutMs, &QIODevice::bytesWritten, &QAbstractSocket::disconnected,
                   &QAbstractSocket::errorOccurred) == Woken::Timeout)
            return false;
    return socket.bytesToWrite() == 0;
}

// Why the socket has no connection, in the operator's words.
QString socketProblem(const QTcpSocket &socket)
{
    // UnknownSocketError on a socket that is already unconnected is reported as closed by the
    // peer; other unlisted errors use Qt's own text.
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("对方拒绝连接，可能没有开启网络接收");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到该地址");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("连接被对方关闭");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("网络不通");
    case QAbstractSocket::UnknownSocketError:
        return socket.state() == QAbstractSocket::UnconnectedState ? QStringLiteral("连接被对方关闭")
                                                                   : socket.errorString();
    default:
        return socket.errorString();
    }
}

// The dealer station's refusal of a login: "Ea" for the password, "Eb" for the user name.
QString loginRefusal(const QString &reply, const Tkhzl &dealer)
{
    // Only the prefix is tested. An empty or blank reply gets a fixed text; any other reply is
    // shown trimmed.
    if (reply.startsWith(QStringLiteral("Ea")))
        return QStringLiteral("密码不正确");
    if (reply.startsWith(QStringLiteral("Eb")))
        return QStringLiteral("用户名 ") + dealer.UserName.trimmed() + QStringLiteral(" 不是对方的网络玩家");
    if (reply.trimmed().isEmpty())
        return QStringLiteral("没有说明原因");
    return reply.trimmed();
}

// For example "Ea:1234.5" gives "1234.5"; a reply without a colon gives an empty text.
QString afterColon(const QString &reply)
{
    const qsizetype colon = reply.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : reply.mid(colon + 1);
}

} // namespace

// The reader's wait lambda captures `this` and uses this Link's socket, so a Link has to stay at
// one address; connectAs creates it with make_shared. loggedIn is set only at the end of a full
// login. busy is set while an order waits for its reply, so another call that arrives during that
// wait's event loop is turned away.
struct UpstreamClient::Link {
    QTcpSocket socket;
    FrameReader reader{socket, [this](int ms) { return waitForBytes(socket, ms); }};
    bool loggedIn = false;
    bool busy = false;
};

// The address and user name are checked after trimming, the password as it is, so a password made
// only of blanks passes.
QString retryFieldsProblem(const RetryRequest &request)
{
    if (request.address.trimmed().isEmpty())
        return QStringLiteral("IP地址不能为空！");
    if (request.userName.trimmed().isEmpty())
        return QStringLiteral("用户名不能为空！");
    if (request.password.isEmpty())
        return QStringLiteral("密码不能为空！");
    return {};
}

// A Refused login asks the operator to check the credentials and puts focus on the user name;
// every other failure puts focus on the address. The fields are pre-filled from the dealer record
// so the dialog can edit them.
RetryRequest retryRequest(const Tkhzl &dealer, const UpstreamResult &result)
{
    RetryRequest request;
    request.dealerId = dealer.ID;
    request.caption = QStringLiteral("连接到 ") + dealer.Name;
    const bool refused = result.failure == UpstreamFailure::Refused;
    request.text = QStringLiteral("    ") + result.text +
        (refused ? QStringLiteral("，请检查用户名和密码，是否重试？")
                 : QStringLiteral("，可能是还没开盘，或者是网络故障，是否重试？"));
    request.address = dealer.IPad;
    request.userName = dealer.UserName;
    request.password = dealer.password;
    request.focusAddress = !refused;
    request.result = result;
    return request;
}

// Chooses the message from the first two characters. Ea puts the order total next to the balance
// the dealer sent after the colon, Eb is a negative order, and Ec names the play type after the
// colon. SendOrder also passes "Eb" itself when its local check finds a negative order.
QString refusalMessage(const QString &reply, const TXzRec &order, const Tkhzl &dealer)
{
    const QString code = reply.left(2);
    if (code == QStringLiteral("Ea"))
        return QStringLiteral("您此单的总额为：") + formatAmount(order.XzZe) + QStringLiteral("，但您在 ") +
            dealer.Name + QStringLiteral(" 的可用余额只有：") + afterColon(reply) + QStringLiteral(" 。  ") +
            QLatin1Char('\n') + dealer.Name + QStringLiteral(" 已拒绝您的下注，请调整您的下注额。");
    if (code == QStringLiteral("Eb"))
        return QStringLiteral("在线上报不允许负数操作！如果您想减注，请联系您的上庄。");
    if (code == QStringLiteral("Ec"))
        return dealer.Name + QStringLiteral(" 不允许您对 ") + afterColon(reply) + QStringLiteral(" 下注。");
    return QStringLiteral("服务端拒绝您的下注，原因未明。");
}

// The static lambda runs once and registers closeAll as a post routine. QCoreApplication runs its
// post routines while it is being destroyed, before the function-local client itself is destroyed.
UpstreamClient &UpstreamClient::instance()
{
    static UpstreamClient client;
    // The sockets go while the application object still exists.
    static const bool closesWithTheApplication = [] {
        qAddPostRoutine([] { UpstreamClient::instance().closeAll(); });
        return true;
    }();
    Q_UNUSED(closesWithTheApplication);
    return client;
}

UpstreamClient::UpstreamClient() = default;
UpstreamClient::~UpstreamClient() = default;

void UpstreamClient::setRetryPrompt(std::function<bool(RetryRequest &)> prompt)
{
    m_retry = std::move(prompt);
}

void UpstreamClient::setRetryOffer(std::function<void(const RetryRequest &)> offer)
{
    m_offer = std::move(offer);
}

void UpstreamClient::setWaitText(std::function<void(const QString &)> show)
{
    m_wait = std::move(show);
}

void UpstreamClient::setStatusText(std::function<void(const QString &)> show)
{
    m_status = std::move(show);
}

// Not validated; the default is 60000 ms. The value is used for the login reply, the odds block,
// each write wait and each order reply.
void UpstreamClient::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
}

void UpstreamClient::showWait(const QString &text)
{
    if (m_wait)
        m_wait(text);
}

void UpstreamClient::showStatus(const Tkhzl &dealer, const QString &reply)
{
    if (m_status)
        m_status(QStringLiteral("客户：") + dealer.Name + QStringLiteral("    ") + reply);
}

namespace {

// A dealer's login as the audit trail shows it; the password is never written there.
QString loginText(const Tkhzl &dealer)
{
    return QStringLiteral("IP地址=") + dealer.IPad + QStringLiteral(" 用户名=") + dealer.UserName;
}

} // namespace

// Does nothing when the dealer row is gone (ID 0) or the address, user name and password are
// unchanged. Otherwise the row update and the audit entry are made in one transaction. The audit
// shows the old and new address and user name, and only a marker when the password changed.
void UpstreamClient::storeLogin(const Tkhzl &dealer)
{
    const Tkhzl stored = GetKhzl(QStringLiteral("ID = ?"), {dealer.ID});
    if (stored.ID == 0 ||
        (stored.IPad == dealer.IPad && stored.UserName == dealer.UserName && stored.password == dealer.password))
        return;
    runTransaction([&] {
        Database::instance().exec(QStringLiteral("UPDATE khlb SET IP地址 = ?, 用户名 = ?, 密码 = ? WHERE ID = ?"),
                                  {dealer.IPad, dealer.UserName, dealer.password, dealer.ID});
        appendAudit(
            {AuditAction::NetworkChanged, dealer.Name, QStringLiteral("上庄登录"), loginText(stored),
             loginText(dealer) + (stored.password != dealer.password ? QStringLiteral(" 密码已更改") : QString()),
             QString()});
    });
}

// take removes the entry before the abort. A caller still holding the shared_ptr, as SendOrder
// does, keeps the Link alive.
void UpstreamClient::discard(int dealerId)
{
    if (auto link = m_links.take(dealerId))
        link->socket.abort();
}

// A link still in the middle of attempt is in the hash but not yet loggedIn, so it counts as not
// connected.
bool UpstreamClient::isConnected(int dealerId) const
{
    const auto link = m_links.value(dealerId);
    return link && link->loggedIn && link->socket.state() == QAbstractSocket::ConnectedState;
}

// Iterates over a copy of the keys because discard removes entries from the hash.
void UpstreamClient::closeAll()
{
    const QList<int> ids = m_links.keys();
    for (int id : ids)
        discard(id);
}

// One port from the settings serves every dealer. Each failure returns at once with its text, and
// loggedIn is set only after the odds block is read.
UpstreamResult UpstreamClient::attempt(const Tkhzl &dealer, Link &link)
{
    const QString address = dealer.IPad.trimmed();
    const int port = Settings::instance().integer(Key::PORT);
    const QString server = QStringLiteral("上庄 ") + dealer.Name + QStringLiteral(" 的服务器 ") + address +
        QLatin1Char(':') + QString::number(port);
    const auto unreachable = [&](const QString &why) {
        return UpstreamResult{UpstreamFailure::Unreachable,
                              QStringLiteral("无法连接") + server + QStringLiteral("（") + why + QStringLiteral("）")};
    };
    // A read that did not give the login's answer: the network's fault, never the password's.
    const auto noAnswer = [&](FrameReader::Result r) {
        if (r == FrameReader::Result::Timeout)
            return UpstreamResult{UpstreamFailure::TimedOut,
                                  server + QStringLiteral(" 没有回应登录（等待") +
                                      QString::number(m_replyTimeoutMs / 1000) + QStringLiteral(" 秒超时）")};
        if (r == FrameReader::Result::Invalid)
            return unreachable(QStringLiteral("对方的回应无法识别，不是本软件的网络接收服务"));
        return unreachable(socketProblem(link.socket));
    };

    showWait(QStringLiteral("正在连接 ") + dealer.Name + QStringLiteral(" 的服务器,请稍候..."));
    // Checked after the wait window shows, so the window opens even for this early failure.
    if (address.isEmpty())
        return unreachable(QStringLiteral("没有设置IP地址"));
    link.socket.connectToHost(address, static_cast<quint16>(port));
    // The state is checked first in case connectToHost has already connected. A time-out with no
    // connection is TimedOut. A wake by errorOccurred falls through to the next check and is
    // reported from the socket's error.
    if (link.socket.state() != QAbstractSocket::ConnectedState &&
        waitOn(link.socket, kConnectTimeoutMs, &QAbstractSocket::connected, &QAbstractSocket::errorOccurred) ==
            Woken::Timeout &&
        link.socket.state() != QAbstractSocket::ConnectedState)
        return {UpstreamFailure::TimedOut,
                QStringLiteral("连接") + server + QStringLiteral(" 超时（") +
                    QString::number(kConnectTimeoutMs / 1000) + QStringLiteral(" 秒内没有回应）")};
    if (link.socket.state() != QAbstractSocket::ConnectedState)
        return unreachable(socketProblem(link.socket));

    showWait(QStringLiteral("正在进行身份认证..."));
    pause(kStepPauseMs);
    // The login is a two-line block: the count 2, then the user name line and the password line.
    if (!writeAll(link.socket, encodeLineBlock({dealer.UserName, dealer.password}), m_replyTimeoutMs))
        return unreachable(socketProblem(link.socket));
    QString reply;
    if (const FrameReader::Result r = link.reader.readLine(&reply, m_replyTimeoutMs); r != FrameReader::Result::Ok)
        return noAnswer(r);
    // Any reply containing "可用" counts as an accepted login; every other reply is Refused.
    if (!reply.contains(QStringLiteral("可用")))
        return {UpstreamFailure::Refused, server + QStringLiteral(" 拒绝登录：") + loginRefusal(reply, dealer)};
    showStatus(dealer, reply);
    QStringList odds;
    // The odds block is read whether or not it is applied. Left unread, its bytes would be taken
    // as the next order's reply.
    if (const FrameReader::Result r = link.reader.readLineBlock(&odds, m_replyTimeoutMs, kMaxOddsLines,
                                                                kMaxOddsLineBytes);
        r != FrameReader::Result::Ok)
        return noAnswer(r);
    if (Settings::instance().flag(Key::DOWNPL)) {
        showWait(QStringLiteral("正在下载赔率和回水设置..."));
        pause(kStepPauseMs);
        applyOdds(dealer, odds);
    }
    link.loggedIn = true;
    return {};
}

// Each line is "kind|rate|rebate"; for example "A|42.5|0.1" updates the pl row for play A and this
// dealer's name. Rows that do not exist are never inserted. All changes, one audit entry and one
// change notice go into one transaction. A DbError skips the commit, and the login still counts as
// successful.
void UpstreamClient::applyOdds(const Tkhzl &dealer, const QStringList &odds)
{
    try {
        Transaction tx;
        Database &db = Database::instance();
        QStringList kinds, was, now;
        // A QString, not a string builder: the builder would keep references to the temporaries.
        auto text = [](const QString &kind, double rate, double rebate) -> QString {
            return kind + QStringLiteral(" 赔率=") + formatAmount(rate) + QStringLiteral(" 回水=") +
                formatAmount(rebate);
        };
        for (const QString &line : odds) {
            const QStringList parts = line.split(QLatin1Char('|'));
            bool oddsOk = false, rebateOk = false;
            const double rate = parts.value(1).trimmed().toDouble(&oddsOk);
            const double rebate = parts.value(2).trimmed().toDouble(&rebateOk);
            // Only rows that exist here change; a line that is not three numbers' worth is skipped.
            if (parts.size() != 3 || !oddsOk || !rebateOk)
                continue;
            const QString kind = parts[0].trimmed();
            double oldRate = 0, oldRebate = 0;
            {
                QSqlQuery current = db.exec(QStringLiteral("SELECT 赔率, 回水 FROM pl WHERE 玩法 = ? AND 姓名 = ?"),
                                            {kind, dealer.Name});
                if (!current.next())
                    continue;
                oldRate = current.value(0).toDouble();
                oldRebate = current.value(1).toDouble();
            }
            // Exact comparison: only values that differ are written and audited.
            if (oldRate == rate && oldRebate == rebate)
                continue;
            kinds << kind;
            was << text(kind, oldRate, oldRebate);
            now << text(kind, rate, rebate);
            db.exec(QStringLiteral("UPDATE pl SET 赔率 = ?, 回水 = ? WHERE 玩法 = ? AND 姓名 = ?"),
                    {rate, rebate, kind, dealer.Name});
        }
        // No audit entry and no notice when nothing changed.
        if (!kinds.isEmpty()) {
            appendAudit({AuditAction::OddsChanged, dealer.Name, kinds.join(QLatin1Char(',')),
                         was.join(QLatin1Char('\n')), now.join(QLatin1Char('\n')), QString()});
            noteChange(ChangeKind::Odds, dealer.Name);
        }
        tx.commit();
    } catch (const DbError &) {
        // The odds stay as they were; the connection itself is fine.
    }
}

UpstreamResult UpstreamClient::ConnectDealer(const Tkhzl &dealer, RetryStyle style)
{
    return connectAs(dealer, style);
}

// Reloads the dealer so its other fields are current, and replaces only the three login fields. It
// uses Offer again, so a second failure is offered the same way.
UpstreamResult UpstreamClient::retryWith(const RetryRequest &request)
{
    Tkhzl dealer = GetKhzl(QStringLiteral("ID = ?"), {request.dealerId});
    if (dealer.ID == 0)
        return {UpstreamFailure::Unreachable, QStringLiteral("该上庄已不存在")};
    dealer.IPad = request.address.trimmed();
    dealer.UserName = request.userName.trimmed();
    dealer.password = request.password;
    // The corrected fields are tried even when an older connection is still open.
    discard(dealer.ID);
    return connectAs(dealer, RetryStyle::Offer);
}

// Takes `dealer` by value because a Wait retry overwrites its login fields for the next round. The
// loop ends on success, on an Offer failure, or when the prompt is missing, is cancelled, or
// leaves a required field empty.
UpstreamResult UpstreamClient::connectAs(Tkhzl dealer, RetryStyle style)
{
    for (;;) {
        if (isConnected(dealer.ID))
            return {};
        discard(dealer.ID);
        auto link = std::make_shared<Link>();
        // The link is registered before the attempt, so a failure path can remove it with discard.
        m_links.insert(dealer.ID, link);
        const UpstreamResult result = attempt(dealer, *link);
        // The empty text closes the wait window after every attempt, whatever its result.
        showWait(QString());
        if (result.ok()) {
            // Corrected fields reach the database only once they have logged in.
            storeLogin(dealer);
            return result;
        }
        discard(dealer.ID);

        RetryRequest request = retryRequest(dealer, result);
        if (style == RetryStyle::Offer) {
            if (m_offer)
                m_offer(request);
            return result;
        }
        if (!m_retry || !m_retry(request) || !retryFieldsProblem(request).isEmpty())
            return result;
        dealer.IPad = request.address.trimmed();
        dealer.UserName = request.userName.trimmed();
        dealer.password = request.password;
    }
}

// Returns false without sending when the item is too long or the local check rejects the order.
// Only a reply that contains "可用余额" returns true.
bool UpstreamClient::SendOrder(TXzRec &order, const Tkhzl &dealer, QString *message)
{
    auto say = [&](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    // The limit counts UTF-16 code units, matching what encodeNetOrder can carry.
    if (!netItemFits(order.XzItem))
        return say(QStringLiteral("此单的下注内容超过") + QString::number(kNetItemUnits) +
                   QStringLiteral("个字符，无法在线上报，请分成几单下注。"));
    // The dealer's station refuses these too; they are not sent.
    const OrderCheck check = CheckNetworkOrder(order);
    if (check.verdict == OrderCheck::Verdict::Negative)
        return say(refusalMessage(QStringLiteral("Eb"), order, dealer));
    if (check.verdict == OrderCheck::Verdict::Invalid)
        return say(QStringLiteral("此单无法在线上报：") + check.reason + QStringLiteral("。"));
    // Set before sending, so the order keeps this value on the false returns below as well.
    order.XzLy = kSourceNetwork;
    QString reply;
    Tkhzl current = dealer;
    // A connection the dealer's station dropped since the last order shows only when used: then
    // the order goes once more over a new connection. The dealer books a resent order once.
    for (int round = 0;; ++round) {
        const UpstreamResult connected = ConnectDealer(current);
        // With a prompt installed, a failure has already been shown in the dialog, so the message
        // is left empty.
        if (!isConnected(current.ID))
            return say(m_retry ? QString() : connected.text); // a cancelled dialog has said it all
        // A retry may have stored a corrected login.
        const Tkhzl stored = GetKhzl(QStringLiteral("ID = ?"), {current.ID});
        if (stored.ID != 0)
            current = stored;
        const std::shared_ptr<Link> link = m_links.value(current.ID);
        // Set until the reply is read or the wait ends; a call during that wait is refused here
        // instead of using the same socket.
        if (link->busy)
            return say(QStringLiteral("上一单仍在等待 ") + current.Name + QStringLiteral(" 的回复，请稍候再下注。"));
        link->busy = true;
        // True only when the whole record was written and one reply line was read within the
        // time-out.
        const bool answered = writeAll(link->socket, encodeNetOrder(current.UserName, order), m_replyTimeoutMs) &&
            link->reader.readLine(&reply, m_replyTimeoutMs) == FrameReader::Result::Ok;
        link->busy = false;
        if (answered)
            break;
        // Discarding lets the next round's ConnectDealer build a new link instead of finding this
        // one still marked as logged in.
        discard(current.ID);
        if (round == 1)
            return say(QStringLiteral("与 ") + current.Name + QStringLiteral(" 的服务器连接中断，此单未能上报。"));
    }
    // The reply is shown in the status pane; every other reply goes through refusalMessage.
    if (reply.contains(QStringLiteral("可用余额"))) {
        showStatus(current, reply);
        return true;
    }
    return say(refusalMessage(reply, order, current));
}

} // namespace lhc
