#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;

namespace lhc {

// The short codes of the groups ("快捷代码设置"): one digits-only box per group.
class Tfrm_KjCodeSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_KjCodeSet(QWidget *parent = nullptr);

    // The box of a group ("Et" + group name), in creation order.
    const QList<QLineEdit *> &boxes() const { return m_boxes; }

private:
    void accept() override;

    QList<QLineEdit *> m_boxes;
    QStringList m_names;
};

} // namespace lhc
