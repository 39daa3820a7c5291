#pragma once

#include "app/Settings.h"

#include <QDialog>

class QTabWidget;

namespace lhc {

class AlertPage;
class GeneralPage;
class NamePage;
class SpreadPage;

// The station's settings, the bundle-special spread table, the alert lines and the operators
// ("系统设置"), a page each. Closed with "确定" it has written everything and read Config.ini
// again; the main window then applies the new settings.
class Tfrm_SysSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SysSet(QWidget *parent = nullptr);

private:
    void accept() override;
    // Shows the page of a setting and puts the focus on its box.
    void focusSetting(Key key);

    QTabWidget *m_pages;
    GeneralPage *m_general;
    SpreadPage *m_spread;
    AlertPage *m_alerts;
    NamePage *m_names;
};

} // namespace lhc
