#pragma once

#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QList>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace lhc::test {

// A dealer's betting site on a free loopback port of its own: "/bet" is the test page with its 49
// amount fields, "/bet-without-07" the same page that lacks the field of 07, and "/submit" records
// every form that reaches it.
class BetSite {
public:
    BetSite()
    {
        QFile file(QStringLiteral(":/pages/bet_page.html"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        m_page = file.readAll();
        m_server.route(QStringLiteral("/bet"), [this] { return html(m_page); });
        m_server.route(QStringLiteral("/bet-without-07"), [this] {
            QByteArray page = m_page;
            page.replace(QByteArrayLiteral("<input type=\"text\" name=\"n07\" inputmode=\"decimal\">"), {});
            return html(page);
        });
        m_server.route(QStringLiteral("/submit"), QHttpServerRequest::Method::Post,
                       [this](const QHttpServerRequest &r) {
                           m_submissions << QUrlQuery(QString::fromUtf8(r.body()));
                           return html(QByteArrayLiteral("<!DOCTYPE html><meta charset=\"utf-8\"><p>已收到</p>"));
                       });
        m_port = m_server.listen(QHostAddress::LocalHost);
        EXPECT_NE(m_port, 0);
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    const QList<QUrlQuery> &submissions() const { return m_submissions; }

private:
    static QHttpServerResponse html(const QByteArray &page)
    {
        return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), page);
    }

    QByteArray m_page;
    QHttpServer m_server;
    quint16 m_port = 0;
    QList<QUrlQuery> m_submissions;
};

} // namespace lhc::test
