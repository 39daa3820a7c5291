/*
 * Turns a published fixed-width draw list into draws, writes them to the trend tables in one
 * transaction, and fetches such a list over HTTP. parseDrawList keeps the draws before the first
 * bad line. importDrawList writes those draws, recounts the misses once from the earliest key and
 * refreshes the statistics, reporting progress over both steps. fetchDrawList blocks on a local
 * event loop until the reply finishes or a guard timer aborts it.
 */
#include "settle/trend/DrawList.h"

#include "app/Refusal.h"
#include "app/Settings.h"
#include "settle/trend/TrendDraws.h"
#include "store/Database.h"
#include "store/Statistics.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace lhc {

QList<TrendDraw> parseDrawList(const QString &text, QString *error)
{
    QList<TrendDraw> draws;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Chopping trailing whitespace also removes the '\r' of CRLF line endings before the width
        // check.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        bool ok = line.size() >= 21;
        // QChar::isDigit alone would also accept digits of other scripts, so each of the 21
        // characters must be ASCII as well.
        for (int c = 0; ok && c < 21; ++c)
            ok = line.at(c).isDigit() && line.at(c).unicode() < 128;
        TrendDraw draw;
        if (ok) {
            draw.key = line.left(7);
            for (int p = 0; p < 6; ++p)
                draw.regular[p] = line.mid(7 + 2 * p, 2).toInt();
            draw.special = line.mid(19, 2).toInt();
            // A line with special number "00" passes whenever its key is a period key, so a draw
            // not fully out yet does not stop parsing; it is dropped below.
            ok = checkTrendDraw(draw).ok || (draw.special == 0 && isPeriodKey(draw.key));
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("第%1行不是有效的开奖记录：").arg(i + 1) + line;
            break;
        }
        if (draw.special > 0) // a draw whose special number is not out yet is not recorded
            draws << draw;
    }
    return draws;
}

int importDrawList(const QString &text, QString *message, const TrendProgress &progress)
{
    QString error;
    const QList<TrendDraw> draws = parseDrawList(text, &error);
    if (!draws.isEmpty()) {
        // The records first, then the counts once from the earliest period of the list on: the
        // list may repeat or correct periods in any order.
        QString first = draws.first().key;
        // Keys are seven-digit strings, so the string minimum is the earliest period: "2014150" <
        // "2015001".
        for (const TrendDraw &d : draws)
            first = std::min(first, d.key);
        const qint64 records = draws.size();
        auto report = [&](qint64 done, qint64 total) {
            // The callback runs only every 50 steps and at the end; a false answer throws out of
            // the transaction body, so the cancel keeps none of its writes.
            if (progress && (done % 50 == 0 || done == total) && !progress(done, total))
                throw DbError(QStringLiteral("已取消，没有导入任何开奖记录。"));
        };
        QString failure;
        if (!runTransaction(
                [&] {
                    for (qsizetype i = 0; i < draws.size(); ++i) {
                        writeDrawRecord(draws.at(i));
                        // Writing the records fills the first half of the total 2 × records; the
                        // recount's progress is shifted onto the second half.
                        report(i + 1, 2 * records);
                    }
                    recountTrends(first, false,
                                  [&](qint64 done, qint64 total) { report(records + done, records + total); });
                },
                &failure)) {
            refuse(message, failure);
            return 0;
        }
        // A list may bring years of draws at once; the recount rewrote the count tables too.
        RefreshStatistics(trendTables());
    }
    // A parse error is still reported after the earlier draws were imported, and the return value
    // counts those draws.
    if (!error.isEmpty())
        refuse(message, error);
    return static_cast<int>(draws.size());
}

bool fetchDrawList(const QString &url, QString *text, QString *message, int timeoutMs)
{
    const QUrl address(url.trimmed());
    if (url.trimmed().isEmpty() || !address.isValid())
        return refuse(message, QStringLiteral("没有设置开奖记录的下载地址。"));
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard; // also bounds a connection that never answers
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    // If the reply is already finished, finished will not fire again, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString error = reply->errorString();
    // After the guard's abort, error() is no longer NoError, so a timed-out fetch fails here.
    if (failed)
        return refuse(message, error);
    if (body.trimmed().isEmpty())
        return refuse(message, QStringLiteral("没有下载到开奖记录。"));
    if (text)
        *text = QString::fromUtf8(body);
    return true;
}

QString drawListUrl()
{
    return Settings::instance().text(Key::DRAWLISTURL);
}

} // namespace lhc
