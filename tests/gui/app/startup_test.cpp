#include "app/MsgBox.h"
#include "app/ProgramLog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// Answers whichever start-up dialog is open, as an operator on a new station would.
void driveDialogs(QStringList *seen)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !seen->contains(modal->objectName() + QStringLiteral("@") + QString::number(quintptr(modal)))) {
        seen->append(modal->objectName() + QStringLiteral("@") + QString::number(quintptr(modal)));
        if (modal->objectName() == QStringLiteral("Tfrm_LoginSet")) {
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        } else if (modal->objectName() == QStringLiteral("Tfrm_Login")) {
            modal->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(kDefaultOperatorPassword);
            modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        }
    }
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
    EXPECT_TRUE(seen.at(1).startsWith(QStringLiteral("Tfrm_Login@")));
    EXPECT_EQ(runtime().operatorName, kHostOperator);
    EXPECT_TRUE(Database::instance().isOpen());
    // The remembered local login skips the login-type dialog next time.
    EXPECT_TRUE(Settings::instance().flag(Key::LOGINDIALOG));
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
    ASSERT_EQ(lines.size(), 2) << "information is not an error";
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 警告 [注意] 第一行 / 第二行")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 错误 [提示] 连接数据库失败")));
}
