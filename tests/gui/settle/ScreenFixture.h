/*
 * Base fixtures for the settlement screen tests. ScreenFixture empties khlb and pl after
 * SqliteTest's setup. It installs handlers that record each message box and answer it with
 * `answer`, and record each prompt and answer it from `answers` in order. Its helpers insert
 * people, odds and orders, wait for a modal window or a condition, and save screenshots.
 * ScreenTest<T> builds on it: after the base setup it calls seed(), then creates and shows a T, so
 * a subclass overrides seed() to fill the database before the screen reads it.
 */
#pragma once

#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/Runtime.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include "Screenshot.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace lhc::test {

// A fresh SQLite database without the default accounts; message boxes and prompts are recorded
// and answered; screenshots go into the build folder.
class ScreenFixture : public SqliteTest {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        // SqliteTest::SetUp can skip the test or fail an ASSERT, which returns only from that
        // call, so this check stops the setup as well.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM khlb")));
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM pl")));
        // `answer` is read at each call, so a test can change it just before the action that
        // raises the box.
        setMsgBoxHandler([this](const MsgBoxCall &call) {
            messages << call;
            return answer;
        });
        setPromptHandler([this](const PromptCall &call) -> std::optional<QString> {
            prompts << call;
            // Once the queue is empty every further prompt gets std::nullopt; until then answers
            // go out first in, first out.
            if (answers.isEmpty())
                return std::nullopt;
            return answers.dequeue();
        });
    }
    void TearDown() override
    {
        setMsgBoxHandler({});
        setPromptHandler({});
        SqliteTest::TearDown();
    }

    // Turns UTF-8 literals into QString so the Chinese names and values reach the database intact.
    static QString u(const char *text) { return QString::fromUtf8(text); }

    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing child fails the test but returns nullptr, so the
        // caller must not use it blindly.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void addPerson(const char *level, const char *name)
    {
        // Every person gets the same 排序 value of 30000.
        ASSERT_TRUE(
            ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"), {u(level), u(name)}));
    }
    void addOdds(const char *name, const char *playType, double odds, double rebate)
    {
        // The odds row is inserted with -1 in 可用.
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                          {u(name), u(playType), odds, rebate}));
    }
    // One order with its header, so that it has an entry position.
    void addBaote(const char *level, const char *name, const char *method, const char *item, const char *numbers,
                  double stake)
    {
        // addBaote and addPlm share one counter, so their IDs never repeat in a test: addBaote
        // then addPlm gives B1 and then P2.
        const QString id = QStringLiteral("B%1").arg(++m_orders);
        // The header in xzlb carries the same ID, level, name and total as the detail row, with a
        // fixed time and type 包特.
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 时间, 级别, 姓名, 类型, 总额) VALUES (?, '2026-01-02 "
                                         "20:00:00', ?, ?, '包特', ?)"),
                          {id, u(level), u(name), stake}));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                         "VALUES (?, '2026-01-02 20:00:00', ?, ?, ?, ?, ?, ?)"),
                          {id, u(level), u(name), u(method), u(item), u(numbers), stake}));
    }
    void addPlm(const char *level, const char *name, const char *method, const char *item, double stake)
    {
        const QString id = QStringLiteral("P%1").arg(++m_orders);
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 时间, 级别, 姓名, 类型, 总额) VALUES (?, '2026-01-02 "
                                         "20:00:00', ?, ?, '平特', ?)"),
                          {id, u(level), u(name), stake}));
        // The Plm row is stored with an empty 号码, unlike the BaoTe row.
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                         "VALUES (?, '2026-01-02 20:00:00', ?, ?, ?, ?, '', ?)"),
                          {id, u(level), u(name), u(method), u(item), stake}));
    }
    void addSingle(const char *level, const char *name, int number, double stake)
    {
        // The column is t plus the number padded to two digits, so number 7 writes t07; every such
        // row uses the ID 'S'.
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t%1) VALUES ('S', ?, ?, ?)")
                              .arg(number, 2, 10, QLatin1Char('0')),
                          {u(level), u(name), stake}));
    }

    // Runs `open` (which shows a modal window) and hands the modal window to `inspect` once it is
    // up; `inspect` closes it.
    static void whileModal(const std::function<void()> &open, const std::function<void(QWidget *)> &inspect)
    {
        // The timer polls every 20 ms and runs inside the modal window's own event loop while
        // open() blocks. `seen` makes inspect run only once, and inspect must close the window or
        // open() never returns. If open() returns without any modal window, `seen` stays false and
        // the test fails.
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || seen)
                return;
            seen = true;
            poll.stop();
            inspect(modal);
        });
        poll.start();
        open();
        EXPECT_TRUE(seen) << "no modal window came up";
    }

    // Waits until `done` or two seconds have passed.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        // Events are processed for up to 20 ms per round. The final done() is returned, so a
        // condition met right at the deadline still counts.
        while (!done() && t.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    static QString screenshot(QWidget *w, const QString &name)
    {
        return saveScreenshot(w, QStringLiteral("settle_") + name);
    }

    QList<MsgBoxCall> messages;
    QList<PromptCall> prompts;
    QQueue<QString> answers;
    // Unless a test sets it otherwise, every message box is answered Yes.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    int m_orders = 0;
};

// A screen of type T, opened and shown on the database that `seed` fills.
template <typename T> class ScreenTest : public ScreenFixture {
protected:
    // Does nothing by default; a subclass overrides it to insert its rows with the add helpers.
    virtual void seed() {}
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed();
        // The add helpers fail by ASSERT, which returns only from the helper, so a fatal failure
        // in seed() is checked here before the screen is built.
        if (HasFatalFailure())
            return;
        // The screen is created only after seed(), so it opens on the seeded rows.
        screen = std::make_unique<T>();
        screen->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base TearDown clears the handlers, so any box shown
        // while it closes is still recorded.
        screen.reset();
        ScreenFixture::TearDown();
    }

    std::unique_ptr<T> screen;
};

} // namespace lhc::test
