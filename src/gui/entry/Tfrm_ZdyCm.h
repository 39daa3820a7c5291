#pragma once

#include "entry/CustomPicks.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace lhc {

class EntryBoxes;

// "自定义吃码" / "自定义上报": any set of numbers, ticked or picked by group buttons, with an
// amount (每注 or 平摊) or a percentage. Opened modally by the keep/report screen; posts nothing.
class Tfrm_ZdyCm : public QDialog {
    Q_OBJECT
public:
    // `mode` is the mode text, "吃码" or "上报"; it chooses the wording.
    explicit Tfrm_ZdyCm(const QString &mode, QWidget *parent = nullptr);

    // The amount result ("01,05,09|20") and the percentage result ("01,05,09|40"); both empty
    // until a button closes the dialog with numbers ticked.
    CustomPickResults results() const { return m_results; }

    // For the keep/report screen: shows the dialog modally in mode "吃码" or "上报" and returns
    // its results; both empty when the operator cancelled or ticked nothing.
    static CustomPickResults pick(const QString &mode, QWidget *parent = nullptr);

    // The ticked numbers in ascending order.
    QList<int> pickedNumbers() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildGroups();
    QWidget *buildNumbers();
    QWidget *buildPercent(const CustomPickWording &wording);
    void groupClicked(const QString &group);
    // Ticks or unticks the numbers of a comma list with the layout held until the last one.
    void hmxd(const QString &numbers, bool tick);
    void paintTick(QCheckBox *box);
    void percentTyped();
    void finish(CustomPickButton button);

    CustomPickResults m_results;
    EntryBoxes *m_boxes;
    QCheckBox *m_multi;
    QList<QCheckBox *> m_ticks; // RzCheckBox01 … RzCheckBox49
    QLineEdit *m_amount;
    QLineEdit *m_percent;
    QSlider *m_track;
};

} // namespace lhc
