#pragma once

#include "numbers/GroupSelection.h"

#include <QHash>
#include <QWidget>

class QPushButton;
class QRadioButton;
class QTabWidget;

namespace lhc {

class NumberCells;

// The group buttons on the tabs "分组" and "更多" and the four selection modes. It marks the
// number cells as each mode says.
class GroupPanel : public QWidget {
    Q_OBJECT
public:
    GroupPanel(NumberCells *cells, QWidget *parent = nullptr);

    SelectionMode mode() const { return m_mode; }
    void setMode(SelectionMode mode); // runs the mode change as a click on its radio button
    QPushButton *groupButton(const QString &name) const { return m_buttons.value(name); }

    QString GetSelBtn() const;
    QString GetSelNum() const;
    int GetSelSmGs() const;
    void fzButtonClear();
    // Clears group and number marks the way a mode change does, without touching the mode.
    void clearSelection();
    // Clicks a group button (the F-keys use it too).
    void clickGroup(const QString &name);
    void clickNumber(int n);
    // Shows or hides the short codes on the first page's buttons.
    void ViewCode(bool on, const QHash<QString, QString> &codes);

Q_SIGNALS:
    void modeChanged(SelectionMode mode);
    void pickTraceChanged(const QString &trace); // empty: show the log pane
    void focusAmountRequested();
    void focusQuickInputRequested();

private:
    void paintButton(QPushButton *b);
    QWidget *makePage(const QStringList &names, const QString &objectName, int spacerAt, int perRow);
    void applyModeChange();

    NumberCells *m_cells;
    QTabWidget *m_tabs;
    QHash<QString, QPushButton *> m_buttons;
    QHash<SelectionMode, QRadioButton *> m_radios;
    SelectionMode m_mode = SelectionMode::Whole;
};

} // namespace lhc
