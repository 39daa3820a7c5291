#pragma once

#include "admin/Operators.h"
#include "app/Settings.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimeEdit;

namespace lhc {

// The station's settings, the bundle-special spread table, the alert lines and the operators
// ("系统设置"). Closed with "确定" it has written everything and read Config.ini again; the
// main window then applies the new settings.
class Tfrm_SysSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SysSet(QWidget *parent = nullptr);

private:
    QWidget *buildGeneralPage();
    QWidget *buildSpreadPage();
    QWidget *buildAlertPage();
    QWidget *buildOperatorPage();
    QWidget *buildNamePage();
    void loadSettings();
    void loadSpreadRows();
    void loadAlertLines();
    void accept() override;
    // What "确定" writes to Config.ini, from the controls.
    QList<QPair<Key, QString>> settingValues() const;
    QString decimalsSetting() const;
    void focusSetting(Key key);

    void checkIdentity();
    void fillOperators(const QString &select);
    void changePassword();
    void addOperatorClicked();
    void deleteOperatorClicked();

    QTabWidget *m_pages;
    QList<QComboBox *> m_signKeys;
    QLineEdit *m_riskOdds;
    QLineEdit *m_riskRebate;
    QButtonGroup *m_enterDefault;
    QGroupBox *m_bundleUnavailableBox;
    QButtonGroup *m_bundleUnavailable;
    QButtonGroup *m_logPosition;
    QButtonGroup *m_decimals;
    QTimeEdit *m_stopTime;
    QHash<Key, QCheckBox *> m_flags;
    QComboBox *m_copySeparator;
    QTableWidget *m_spread;
    QList<QLineEdit *> m_alertBoxes;
    QLineEdit *m_alertAll;
    QHash<Key, QLineEdit *> m_texts;
    QLineEdit *m_identity;
    QGroupBox *m_passwordGroup;
    QComboBox *m_operators;
    QPushButton *m_addOperator;
    QPushButton *m_deleteOperator;
    QLineEdit *m_newPassword;
    QLineEdit *m_newPassword2;
    OperatorAccess m_access = OperatorAccess::Refused;
};

} // namespace lhc
