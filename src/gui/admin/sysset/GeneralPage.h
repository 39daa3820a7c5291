#pragma once

#include "app/Settings.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTimeEdit;

namespace lhc {

// "常规选项" of the settings dialog: the signs' function keys, the risk parameters, the entry and
// log habits and the on/off settings.
class GeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPage(QWidget *parent = nullptr);

    void load();
    // The first key whose sign another key has too, -1 when every key has its own.
    int repeatedSignKey() const;
    void focusSignKey(int position);
    // What "确定" writes to Config.ini from this page.
    QList<QPair<Key, QString>> values() const;
    // Whether a setting's box is on this page, and putting the focus there.
    bool shows(Key key) const;
    void focusSetting(Key key);

private:
    QString decimalsSetting() const;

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
};

} // namespace lhc
