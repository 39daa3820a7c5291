#pragma once

#include "entry/EntryHost.h"

#include <QDialog>

class QBoxLayout;
class QLabel;

namespace lhc {

class EntryBoxes;

// What every entry dialog of the main window has: the host it posts for, its watched input
// boxes, the "当前操作对象：" line, and showing from the main window's button.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    EntryDialog(EntryHost host, QWidget *parent);

    // The main window's button: shows the dialog modeless; when it is open already it comes to
    // the front with the name now selected, keeping what was typed.
    void showForPosting();

protected:
    QString hostName() const;
    // Adds "当前操作对象：" and the name label to the layout.
    QLabel *addNameLine(QBoxLayout *layout, const QString &objectName);
    // Shows the selected name (or the mode) in the name label.
    virtual void takeName() = 0;
    void hideEvent(QHideEvent *event) override;

    EntryHost m_host;
    EntryBoxes *m_boxes;
};

// An entry dialog that the keep/report screen also opens: with the mode text "下注" it posts;
// with "吃码" or "上报" it closes after one input and hands back a result text.
class ResultDialog : public EntryDialog {
    Q_OBJECT
public:
    using EntryDialog::EntryDialog;

    void setMode(const QString &mode) { m_mode = mode; }
    QString mode() const { return m_mode; }
    // Empty until an input is accepted in a mode other than "下注".
    QString resultText() const { return m_result; }
    // The keep/report screen clears both texts once it has read the result.
    void clearTexts();

    // Shows the dialog modally in `mode` and returns its result text (empty when cancelled);
    // both texts are cleared afterwards.
    QString runForResult(const QString &mode);

protected:
    void handBack(const QString &result);

    QString m_mode;
    QString m_result;
};

} // namespace lhc
