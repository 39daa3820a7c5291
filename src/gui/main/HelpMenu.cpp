/*
 * Builds the main window's help button with a popup menu of two actions. The guide action opens a
 * non-modal UserGuideWindow, or an information box when no guide path is found. The about action
 * runs a modal AboutDialog.
 */
#include "main/HelpMenu.h"

#include "app/AboutDialog.h"
#include "app/MsgBox.h"
#include "app/ScreenButton.h"
#include "app/UserGuide.h"
#include "app/UserGuideWindow.h"

#include <QMenu>

namespace lhc {

namespace {

void openUserGuide(QWidget *window)
{
    const QString path = userGuidePath();
    if (path.isEmpty()) {
        // Documentation may be left out of an installation (dpkg's path-exclude).
        showInfo(QStringLiteral("没有找到用户指南（USER-GUIDE.md）：请安装 lhc 软件包的文档，"
                                "或查看 /usr/share/doc/lhc。"));
        return;
    }
    // The window is parented to the main window, so it is deleted with it. Each trigger opens a
    // new window.
    auto *guide = new UserGuideWindow(path, window);
    guide->show();
}

} // namespace

QPushButton *makeHelpButton(QWidget *window)
{
    QPushButton *help = screenButton(QStringLiteral("BtHelp"), QStringLiteral("帮助"));
    help->setFocusPolicy(Qt::NoFocus);
    auto *menu = new QMenu(help);
    menu->setObjectName(QStringLiteral("PopupMenuHelp"));
    QAction *guide = menu->addAction(QStringLiteral("用户指南"));
    guide->setObjectName(QStringLiteral("mnuUserGuide"));
    QAction *about = menu->addAction(QStringLiteral("关于"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    // Using window as the context object ties both connections to the window's lifetime.
    QObject::connect(guide, &QAction::triggered, window, [window] { openUserGuide(window); });
    QObject::connect(about, &QAction::triggered, window, [window] {
        AboutDialog dialog(window);
        dialog.exec();
    });
    help->setMenu(menu);
    return help;
}

} // namespace lhc
