#pragma once

#include "admin/Odds.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace lhc {

// Clients and dealers with their odds, rebates and network settings ("客户及赔率、回水设置").
class Tfrm_Wjset : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Wjset(QWidget *parent = nullptr);

    // Puts the dialog into a level's mode and selects the name when the list holds it.
    void showLevelAndName(const QString &level, const QString &name);
    QString level() const;
    QString selectedName() const;

private:
    void switchMode();
    void nameSelected();
    void applyEnabling();
    void addName();
    void renameName();
    void deleteName();
    void move(int delta);
    bool save();
    void setAsDefault();
    void copyToAll();
    // Asks, saves, then applies the scheme operation to the selected name.
    void saveAndApply(const QString &question, bool (*apply)(const QString &, QString *));
    QList<OddsRow> gridRows(QString *error) const;
    void reloadList(int select);

    QToolButton *m_client;
    QToolButton *m_dealer;
    QListWidget *m_names;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_copy;
    QTableWidget *m_grid;
    QList<OddsRow> m_rows; // as loaded, for the IDs
    QGroupBox *m_clientBox;
    QCheckBox *m_clientNet;
    QLineEdit *m_clientUser;
    QLineEdit *m_clientPassword;
    QCheckBox *m_clientLimit;
    QLineEdit *m_clientCredit;
    QGroupBox *m_dealerBox;
    QCheckBox *m_dealerNet;
    QLineEdit *m_dealerIp;
    QLineEdit *m_dealerUser;
    QLineEdit *m_dealerPassword;
};

} // namespace lhc
