#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace lhc {

// "警戒线" of the settings dialog: each number's alert line, and one value for all.
class AlertPage : public QWidget {
    Q_OBJECT
public:
    explicit AlertPage(QWidget *parent = nullptr);

    void load();
    // Number and typed line, 1 … 49.
    QList<QPair<int, QString>> lines() const;

private:
    QList<QLineEdit *> m_alertBoxes;
    QLineEdit *m_alertAll;
};

} // namespace lhc
