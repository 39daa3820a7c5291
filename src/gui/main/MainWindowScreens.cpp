#include "main/MainWindow.h"

#include "entry/Tfrm_Dhte.h"
#include "entry/Tfrm_TeDuan.h"
#include "entry/Tfrm_ZdyCm.h"
#include "exposure/Tfrm_Cmsb.h"
#include "exposure/Tfrm_FzTj.h"
#include "settle/SettleScreens.h"

namespace lhc {

void MainWindow::createScreens()
{
    m_cmsb = new Tfrm_Cmsb(this);
    connect(m_cmsb, &Tfrm_Cmsb::dataChanged, this, &MainWindow::DataRefresh);
    m_cmsb->setPickers({[this](const QString &mode) { return Tfrm_TeDuan::pick(mode, m_cmsb); },
                        [this](const QString &mode) { return Tfrm_Dhte::pick(mode, m_cmsb); },
                        [this](const QString &mode) {
                            const CustomPickResults r = Tfrm_ZdyCm::pick(mode, m_cmsb);
                            return std::pair{r.amount, r.percent};
                        }});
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
