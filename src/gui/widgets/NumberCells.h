#pragma once

#include "widgets/NumberGrid.h"

#include <QList>
#include <QString>

#include <optional>

class QPushButton;

namespace lhc {

// The 49 cells of the current name's single-number stakes: a number button (RzHmBtNN) and an
// amount box (EtSmNN) each, in four columns of 13 with three spacers. Marks select numbers.
class NumberCells : public NumberGrid {
    Q_OBJECT
public:
    explicit NumberCells(QWidget *parent = nullptr);

    QPushButton *button(int n) const;

    bool isMarked(int n) const;
    void setMarked(int n, bool on);
    QList<int> markedNumbers() const;
    // Clears every mark, then marks each number of the comma list.
    void EditSelect(const QString &numbers);
    void EditSelectAll(bool on);

    // Shows a figure per number; a box whose text already equals the value is left alone.
    void showFigures(const QList<double> &values);

    // The number whose box has the focus, 0 when none.
    int focusedNumber() const;

Q_SIGNALS:
    void numberButtonClicked(int n);
    // A box lost the focus with a text different from the one it had when it got the focus.
    void boxChanged(int n, const QString &before, const QString &after);
    void boxEntered(int n);
    void boxLeft(int n);
    void digitTyped(QChar ch);
    void keypadToggleRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintCell(int n);
    // The box is left: a changed text is reported once.
    void leaveBox(int n);

    QList<bool> m_marks;
    QString m_savedText;
    int m_editing = 0;
    std::optional<QString> m_figureWhileEditing; // a refresh's figure for the box being typed in
};

// Colour of selected cells and group buttons, and of a focused entry box.
QColor selectedColour();
QColor focusedColour();

} // namespace lhc
