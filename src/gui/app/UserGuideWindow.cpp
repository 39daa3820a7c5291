/*
 * Shows the Markdown file at `path` in a text browser filling a resizable dialog that deletes
 * itself on close.
 */
#include "app/UserGuideWindow.h"

#include "app/Runtime.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace lhc {

UserGuideWindow::UserGuideWindow(const QString &path, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserGuideWindow"));
    setWindowTitle(runtime().productName + QStringLiteral(" 用户指南"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The dialog is freed when closed, so the opener must not keep its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("GuideText"));
    m_browser->setOpenExternalLinks(true);
    // Pictures are named relative to the guide's folder.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    // MarkdownResource makes the browser parse the file as Markdown whatever its extension.
    m_browser->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Only a starting size; with keepWindowsOnScreen installed, the show may shrink it to the
    // screen.
    resize(960, 720);
}

} // namespace lhc
