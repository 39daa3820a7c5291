/*
 * Tests chooseDatabaseAndLogIn on a new data folder, both locally and on a fresh shared Postgres
 * database, along with the Chinese text of the standard dialogs and the logging of message boxes.
 * chooseDatabaseAndLogIn runs its dialogs modally, so each test schedules a driver on a timer
 * before calling it. The driver re-arms every 20 ms, answers each newly active modal dialog once,
 * and stops after two distinct dialogs. Message boxes are answered No through setMsgBoxHandler,
 * and the handler is cleared after each call.
 */
#include "app/MsgBox.h"
#include "app/ProgramLog.h"
#include "app/QtTranslations.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// Answers whichever start-up dialog is open, as an operator on a new station would.
void driveDialogs(QStringList *seen)
{
    // Each dialog is keyed by name and address, so one dialog that is still open on the next tick
    // is not answered twice.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !seen->contains(modal->objectName() + QStringLiteral("@") + QString::number(quintptr(modal)))) {
        seen->append(modal->objectName() + QStringLiteral("@") + QString::number(quintptr(modal)));
        // Pictures of both dialogs for the operator's guide, into the build folder.
        modal->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_") + modal->objectName() +
                           QStringLiteral(".png"));
        if (modal->objectName() == QStringLiteral("Tfrm_LoginSet")) {
            // Accepts the login-type dialog as offered; the test then expects the local login to
            // be remembered.
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        } else if (modal->objectName() == QStringLiteral("Tfrm_Login")) {
            // The host logs in with the default password; the question about changing it is
            // answered No by the handler.
            modal->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(kDefaultOperatorPassword);
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        }
    }
    // Re-arms until two dialogs have been seen; both drivers read lists owned by the test through
    // pointers.
    if (seen->size() < 2)
        QTimer::singleShot(20, [seen] { driveDialogs(seen); });
}

TEST(StartUp, ANewDataFolderAsksForTheLoginTypeThenLogsInAsTheHost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    QStringList messages;
    setMsgBoxHandler([&messages](const MsgBoxCall &call) {
        messages << call.text;
        return QMessageBox::No;
    });
    QStringList seen;
    QTimer::singleShot(20, [&seen] { driveDialogs(&seen); });
    EXPECT_TRUE(chooseDatabaseAndLogIn());
    setMsgBoxHandler({});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.at(0).startsWith(QStringLiteral("Tfrm_LoginSet")));
    // The "@" keeps this from matching "Tfrm_LoginSet".
    EXPECT_TRUE(seen.at(1).startsWith(QStringLiteral("Tfrm_Login@")));
    EXPECT_EQ(runtime().operatorName, kHostOperator);
    EXPECT_TRUE(Database::instance().isOpen());
    // The remembered local login skips the login-type dialog next time.
    EXPECT_TRUE(Settings::instance().flag(Key::LOGINDIALOG));
}

} // namespace

namespace {

// A new station on a new shared database: the share option with the address, then the host
// from the operator list with the default password.
void driveSharedLogin(const QString &url, QStringList *seen, QStringList *listed)
{
    QWidget *modal = QApplication::activeModalWidget();
    // When no modal widget is open the key stays empty, and the guard below skips it.
    const QString key = modal ? modal->objectName() + QStringLiteral("@") + QString::number(quintptr(modal))
                              : QString();
    if (modal && !seen->contains(key)) {
        seen->append(key);
        if (modal->objectName() == QStringLiteral("Tfrm_LoginSet")) {
            modal->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
            modal->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(url);
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        } else if (modal->objectName() == QStringLiteral("Tfrm_Login")) {
            auto *list = modal->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            // Records the whole list before choosing; on a new shared database the test expects
            // the host to be the only entry.
            for (int i = 0; i < list->count(); ++i)
                listed->append(list->itemText(i));
            list->setCurrentIndex(list->findText(kHostOperator));
            modal->grab().save(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/startup_shared_Tfrm_Login.png"));
            modal->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(kDefaultOperatorPassword);
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        }
    }
    if (seen->size() < 2)
        QTimer::singleShot(20, [url, seen, listed] { driveSharedLogin(url, seen, listed); });
}

TEST(StartUp, ANewSharedPostgresDatabaseLogsInAsTheHostThroughBothDialogs)
{
    // Needs a Postgres server named by LHC_TEST_PG_URL.
    if (!test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    test::FreshPostgresDatabase pg;
    ASSERT_TRUE(pg.ok()) << pg.error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    // operatorName is shared state that another test may have set.
    runtime().operatorName.clear();
    setMsgBoxHandler([](const MsgBoxCall &) { return QMessageBox::No; });
    QStringList seen, listed;
    QTimer::singleShot(20, [&] { driveSharedLogin(pg.url(), &seen, &listed); });
    EXPECT_TRUE(chooseDatabaseAndLogIn());
    setMsgBoxHandler({});
    EXPECT_EQ(listed, QStringList{kHostOperator});
    EXPECT_EQ(runtime().operatorName, kHostOperator);
    EXPECT_EQ(runtime().loginType, LoginType::Shared);
    EXPECT_EQ(Database::instance().engine(), Engine::Postgres);
    // Closes the Postgres connection so later tests start without it.
    Database::instance().close();
}

TEST(StartUp, StandardDialogsSpeakChinese)
{
    // A C locale means no locale is set and falls back to zh_CN, while a real German locale is
    // kept.
    EXPECT_EQ(standardDialogLocale(QLocale::c()).name(), QStringLiteral("zh_CN")) << "no locale set";
    EXPECT_EQ(standardDialogLocale(QLocale(QLocale::German, QLocale::Germany)).name(), QStringLiteral("de_DE"));
    ASSERT_TRUE(installQtTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    // Checks the installed translation through a string from Qt's "QPlatformTheme" context.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
}

} // namespace

TEST(MsgBoxLog, WarningsAndErrorsShownToTheOperatorAreLogged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    setMsgBoxHandler([](const MsgBoxCall &) { return QMessageBox::Ok; });
    showInfo(QStringLiteral("只是提示"));
    showWarning(QStringLiteral("第一行\n第二行"), QStringLiteral("注意"));
    showError(QStringLiteral("连接数据库失败"));
    setMsgBoxHandler({});
    QFile log(programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // showInfo writes nothing; the warning and the error add one line each.
    ASSERT_EQ(lines.size(), 2) << "information is not an error";
    // The message's line break is logged as " / ", so each entry stays on one line. The error,
    // shown with no title, is logged under 提示.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 警告 [注意] 第一行 / 第二行")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 错误 [提示] 连接数据库失败")));
}
