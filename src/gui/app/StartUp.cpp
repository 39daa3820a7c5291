/*
 * Runs the desktop start-up: reads the command line, sets up font, translations and window
 * fitting, prepares the data folder, then lets one copy per data folder run before the login and
 * the main window's event loop. chooseDatabaseAndLogIn returns true only when the operator login
 * is accepted, reached either through the stored login (LOGINDIALOG set) or through the
 * login-setting dialog. A raise request from a later start goes to the main window once it is
 * visible, before that to the active modal dialog or a visible login window.
 */
#include "app/StartUp.h"

#include "app/LoginDialog.h"
#include "app/LoginSetDialog.h"
#include "app/MsgBox.h"
#include "app/ProgramFont.h"
#include "app/QtTranslations.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/WindowFit.h"
#include "main/MainWindow.h"
#include "store/Connect.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>

namespace lhc {

namespace {

// A null widget is ignored; that is the case when no window qualifies. showNormal comes first so a
// minimized window is restored before it is raised and activated.
void raiseWindow(QWidget *w)
{
    if (!w)
        return;
    w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace

bool chooseDatabaseAndLogIn()
{
    Settings &s = Settings::instance();
    Runtime &rt = runtime();
    // With LOGINDIALOG set, the stored login type is tried first; otherwise the login-setting
    // dialog opens straight away.
    if (s.flag(Key::LOGINDIALOG)) {
        QString message;
        const LoginType type = rt.loginType;
        // The stored address of a shared database has no password; the connection may still
        // succeed through the server's own authentication (for example a password file).
        if (ConnectDb(type, type == LoginType::Shared ? rt.serverUrl : QString(), &message)) {
            // The connection worked, so only the operator login remains.
            LoginDialog login;
            return login.exec() == QDialog::Accepted;
        }
        showError(message);
        // A failed shared connection reopens the settings dialog and, if that is accepted, the
        // login; a failed local connection ends with false.
        if (type == LoginType::Shared) {
            // Without a stored password the operator types the full address again.
            LoginSetDialog set;
            if (set.exec() != QDialog::Accepted)
                return false;
            LoginDialog login;
            return login.exec() == QDialog::Accepted;
        }
        // Accepting stores DLLX as 1 and switches the runtime type to Local, yet this start still
        // returns false and ends.
        if (askYesNo(QStringLiteral("是否在下次启动时将登录类型转换为本地登录？"), QStringLiteral("提示"), true)) {
            s.set(Key::DLLX, 1);
            rt.loginType = LoginType::Local;
        }
        return false;
    }
    LoginSetDialog set;
    if (set.exec() != QDialog::Accepted)
        return false;
    LoginDialog login;
    return login.exec() == QDialog::Accepted;
}

int runDesktop(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("鑫算通（lhc）：录入注单，统计每个号码的吃码与风险，向上庄上报，开奖后结算到帐单。\n"
                       "数据库：数据文件夹里的 lhc.db，或在登录设置中填写的共享 PostgreSQL 数据库（密码由 "
                       "PGPASSWORD 或 ~/.pgpass 提供）。\n"
                       "命令行与网络接收服务：lhc-cli（见 lhc-cli help）。"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("数据文件夹（默认取环境变量 LHC_DATA_DIR，否则为用户的应用数据文件夹）"),
                               QStringLiteral("目录"));
    parser.addOption(dataDir);
    // QCommandLineParser::process prints and exits on --help, --version or an unknown option.
    parser.process(arguments);

    // These run before any window exists, so the fitting filter already sees the first one.
    useProgramFont();
    installQtTranslations();
    keepWindowsOnScreen();
    QString error;
    const QString dir = resolveDataDir(parser.value(dataDir));
    if (!initDataDir(dir, &error)) {
        showError(error);
        return 1;
    }
    CleanTmpFiles(runtime().dataDir);
    // Settings problems are only warned about; start-up goes on.
    if (const QStringList problems = Settings::instance().problems(); !problems.isEmpty())
        showWarning(Settings::instance().filePath() + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));

    SingleInstance instance(runtime().dataDir);
    // When claim fails and a copy answers, refusing a second copy raises that copy and exits with
    // 0; when no copy answers, or the operator agrees, this copy carries on.
    if (!instance.claim()) {
        if (instance.runningCopyFound() &&
            !askYesNo(
                QStringLiteral(
                    "您已经开启了程序,如果联网多台使用，多开将只有一个程序能接收和发送网络数据，确定要再开一个吗？"),
                QStringLiteral("提问"), true)) {
            instance.raiseRunningCopy();
            return 0;
        }
    }
    // Another start raises this copy: its main window once shown, before that the login.
    QPointer<MainWindow> mainWin;
    // Connected even when claim failed. The lambda holds mainWin by reference, which lives until
    // runDesktop returns; QPointer reads null if the window is gone.
    QObject::connect(&instance, &SingleInstance::raiseRequested, [&mainWin] {
        QWidget *w = mainWin && mainWin->isVisible() ? mainWin.data() : QApplication::activeModalWidget();
        if (!w) {
            const auto windows = QApplication::topLevelWidgets();
            // The last visible login window in the list wins.
            for (QWidget *t : windows)
                if (t->isVisible() &&
                    (t->objectName() == QStringLiteral("Tfrm_Login") ||
                     t->objectName() == QStringLiteral("Tfrm_LoginSet")))
                    w = t;
        }
        raiseWindow(w);
    });

    // The window is created before the login so that raise requests and the kept place can find
    // it, but it is shown only after a successful login.
    MainWindow window;
    mainWin = &window;
    rememberPlace(&window);
    // A refused or cancelled login ends the process with 0 without showing the main window.
    if (!chooseDatabaseAndLogIn())
        return 0;
    window.show();
    return QApplication::exec();
}

} // namespace lhc
