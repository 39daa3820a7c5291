#pragma once

#include <QWidget>

class QListWidget;
class QToolButton;

namespace lhc {

// The side toggle ("玩家" SpdBtnWj, "上庄" SpdBtnSz) over the list of that side's names
// (RzListBox1), each with its account icon.
class SidePicker : public QWidget {
    Q_OBJECT
public:
    explicit SidePicker(QWidget *parent = nullptr);

    QString side() const;
    // Presses a side and lists its names; no name is selected.
    void setSide(const QString &level, const QStringList &names);
    QListWidget *names() const { return m_names; }

Q_SIGNALS:
    void sidePressed(const QString &level);

private:
    QToolButton *m_clients;
    QToolButton *m_dealers;
    QListWidget *m_names;
};

} // namespace lhc
