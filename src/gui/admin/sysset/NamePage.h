#pragma once

#include "app/Settings.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QLineEdit;

namespace lhc {

// "自定义软件名称" of the settings dialog: the program's name, contact, web address and title text.
class NamePage : public QWidget {
    Q_OBJECT
public:
    explicit NamePage(QWidget *parent = nullptr);

    void load();
    QList<QPair<Key, QString>> values() const;
    bool shows(Key key) const { return m_texts.contains(key); }
    void focusSetting(Key key);

private:
    QHash<Key, QLineEdit *> m_texts;
};

} // namespace lhc
