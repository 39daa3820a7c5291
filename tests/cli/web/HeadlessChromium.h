/*
 * Runs a headless chromium on a throwaway profile and talks to its single page through the
 * DevTools protocol over a WebSocket. start launches the browser, reads the debugging port from
 * its standard error, fetches the page's WebSocket address from /json/list and connects; every
 * other method needs a successful start first. call numbers each request and spins local event
 * loops until the reply with that number arrives, discarding events as it goes; evaluate,
 * navigate, waitFor and screenshot are all built on call. The destructor closes the socket, stops
 * the browser and removes the profile.
 */
#pragma once

// Debian's chromium without a window, driven through its DevTools protocol (JSON over a WebSocket):
// open a page, run script in it, wait for what it shows, take pictures at a screen size.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

namespace lhc::test {

class HeadlessChromium {
public:
    static QString program() { return QStringLiteral("/usr/bin/chromium"); }
    // Only checks that the fixed path exists, so callers can skip when the browser is absent.
    static bool installed() { return QFile::exists(program()); }

    ~HeadlessChromium()
    {
        m_socket.close();
        if (m_process.state() != QProcess::NotRunning) {
            // A polite terminate first; kill only when the browser has not exited within 5 s.
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        // Its helper processes may still write to the profile for a moment.
        for (int i = 0; i < 30 && !m_profile.remove(); ++i)
            QThread::msleep(100);
    }

    // Starts the browser on a fresh profile with an empty page and connects to that page.
    bool start(QString *error)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Port 0 lets the browser pick a free port, which is why the port must then be read from
        // its output. The fresh profile keeps separate runs apart.
        m_process.start(program(),
                        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                         QStringLiteral("--disable-background-networking"),
                         QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                         QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + m_profile.path(),
                         QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--window-size=1280,800"),
                         QStringLiteral("about:blank")});
        // "DevTools listening on ws://127.0.0.1:PORT/devtools/browser/…" says where it listens.
        QString said;
        const QRegularExpression listening(QStringLiteral("DevTools listening on ws://127\\.0\\.0\\.1:(\\d+)/"));
        QElapsedTimer clock;
        clock.start();
        QRegularExpressionMatch m;
        // Output is gathered into said because the line may arrive in pieces. The loop ends when
        // the line appears, after 30 s, or when the process exits.
        while (!(m = listening.match(said)).hasMatch() && clock.elapsed() < 30000 &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            said += QString::fromUtf8(m_process.readAllStandardError());
        }
        if (!m.hasMatch()) {
            *error = QStringLiteral("chromium did not start: ") + said;
            return false;
        }
        const QString port = m.captured(1);
        // The page's own endpoint, from the browser's list of targets.
        QNetworkAccessManager network;
        // The request is waited on in a local event loop capped at 10 s. On a timeout the reply is
        // empty, no page is found, and start fails.
        QNetworkReply *list = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/json/list"))));
        QEventLoop loop;
        QObject::connect(list, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QString pageUrl;
        // When there are several page targets, the last one listed wins; at start the about:blank
        // page is listed.
        for (const QJsonValue &target : QJsonDocument::fromJson(list->readAll()).array())
            if (target[QStringLiteral("type")].toString() == QStringLiteral("page"))
                pageUrl = target[QStringLiteral("webSocketDebuggerUrl")].toString();
        list->deleteLater();
        if (pageUrl.isEmpty()) {
            *error = QStringLiteral("chromium has no page");
            return false;
        }
        // Every text frame is queued as a JSON object, replies and events alike; call picks its
        // own reply out of the queue.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            m_messages << QJsonDocument::fromJson(text.toUtf8()).object();
        });
        m_socket.open(QUrl(pageUrl));
        // waitUntil also wakes on the socket's connected signal, so the connection is noticed
        // without waiting out a full 20 ms slice.
        if (!waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000)) {
            *error = QStringLiteral("no DevTools connection: ") + m_socket.errorString();
            return false;
        }
        return true;
    }

    // One DevTools command; its result (an "error" member when it failed).
    QJsonObject call(const QString &method, const QJsonObject &params = {})
    {
        // Ids start at 1 and rise with each call, so every reply can be matched to its request.
        const int id = ++m_lastId;
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                             {QStringLiteral("method"), method},
                                                                             {QStringLiteral("params"), params}})
                                                       .toJson(QJsonDocument::Compact)));
        QJsonObject answer;
        waitUntil(
            [&] {
                // Only the matching reply is taken out; messages with other ids stay queued for
                // their own calls.
                for (qsizetype i = 0; i < m_messages.size(); ++i)
                    if (m_messages.at(i)[QStringLiteral("id")].toInt() == id) {
                        answer = m_messages.takeAt(i);
                        return true;
                    }
                // Events carry no id. Dropping them keeps the queue from growing while a call
                // waits.
                m_messages.removeIf([](const QJsonObject &o) { return !o.contains(QStringLiteral("id")); }); // events
                return false;
            },
            30000);
        // After a 30 s timeout answer is empty, so an empty object comes back. On an error the
        // whole answer is returned so the caller can see its error member.
        return answer.contains(QStringLiteral("error")) ? answer : answer[QStringLiteral("result")].toObject();
    }

    // The value of a script expression in the page (promises awaited).
    QJsonValue evaluate(const QString &expression)
    {
        // returnByValue returns the value as JSON instead of a remote object reference, and
        // awaitPromise makes a promise resolve before the reply comes.
        const QJsonObject r = call(QStringLiteral("Runtime.evaluate"),
                                   {{QStringLiteral("expression"), expression},
                                    {QStringLiteral("returnByValue"), true},
                                    {QStringLiteral("awaitPromise"), true}});
        // When the script throws or the call fails, this path gives an undefined value, which
        // waitFor's toBool reads as false.
        return r[QStringLiteral("result")][QStringLiteral("value")];
    }

    // Asks the page every 50 ms until `expression` is true; the time it took, or -1.
    qint64 waitFor(const QString &expression, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        // Each check is a full round trip to the page, so checks are in fact more than 50 ms
        // apart; the result is the elapsed time at the first true.
        while (clock.elapsed() < ms) {
            if (evaluate(expression).toBool())
                return clock.elapsed();
            pause(50);
        }
        return -1;
    }

    void navigate(const QString &url) { call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}); }

    // A PNG of the page as a screen of that size shows it.
    QByteArray screenshot(int width, int height, bool phone)
    {
        // A scale factor of 1 makes the PNG exactly width × height pixels.
        call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{QStringLiteral("width"), width},
              {QStringLiteral("height"), height},
              {QStringLiteral("deviceScaleFactor"), 1},
              {QStringLiteral("mobile"), phone}});
        pause(300); // the page lays itself out again
        const QJsonObject shot = call(QStringLiteral("Page.captureScreenshot"),
                                      {{QStringLiteral("format"), QStringLiteral("png")}});
        // The picture arrives base64-encoded in the reply's data member.
        return QByteArray::fromBase64(shot[QStringLiteral("data")].toString().toLatin1());
    }

    // A local event loop rather than a sleep, so socket frames keep being received and queued
    // during the pause.
    static void pause(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    // Checks done, then runs an event loop for at most 20 ms, ending early on any frame or on
    // connection, until done holds or ms has passed. The connections end when each local loop is
    // destroyed.
    template <typename Done> bool waitUntil(Done done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    // Declared first, so it is destroyed last of the members, after the process object.
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QList<QJsonObject> m_messages;
    int m_lastId = 0;
};

} // namespace lhc::test
