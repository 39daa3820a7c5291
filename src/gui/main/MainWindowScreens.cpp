#include "main/MainWindow.h"

#include "exposure/Tfrm_Cmsb.h"
#include "exposure/Tfrm_FzTj.h"
#include "settle/SettleScreens.h"

namespace lhc {

void MainWindow::createScreens()
{
    m_cmsb = new Tfrm_Cmsb(this);
    connect(m_cmsb, &Tfrm_Cmsb::dataChanged, this, &MainWindow::DataRefresh);
}

void MainWindow::openScreen(const QString &objectName, const QString &caption)
{
    if (objectName == QStringLiteral("RzBitBtn17") && m_cmsb) {
        m_cmsb->show();
        m_cmsb->raise();
        m_cmsb->activateWindow();
        return;
    }
    if (openSettleScreen(objectName, this, m_level, currentName())) {
        focusQuickInput();
        return;
    }
    showNotAvailable(caption);
}

void MainWindow::openGroupStats()
{
    Tfrm_FzTj screen(this);
    screen.exec();
    focusQuickInput();
}

} // namespace lhc
