#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLineEdit;

namespace lhc {

// The 49 number cells in four columns of 13 with three spacers: each cell a caption ("01猴")
// beside a figure box. The stakes panel and the keep summary are both this grid.
class NumberGrid : public QWidget {
    Q_OBJECT
public:
    struct Names {
        QString grid;
        std::function<QString(int n)> cell;
        QString boxPrefix;    // + the number's two digits
        QString spacerPrefix; // + 1, 2, 3
    };
    // Makes number n's caption inside its cell; `captions` are all 49 texts, so that every caption
    // can be as wide as the widest.
    using CaptionMaker = std::function<QWidget *(int n, const QStringList &captions, QWidget *cell)>;

    NumberGrid(const Names &names, const CaptionMaker &makeCaption, QWidget *parent);

    QLineEdit *box(int n) const { return m_boxes.at(n - 1); }
    // Lays the cells out in 52 slots: a number 1..49, or -1, -2, -3 for the spacers.
    void relayout(const QList<int> &cellSlots);

protected:
    QWidget *cell(int n) const { return m_cells.at(n - 1); }
    QWidget *caption(int n) const { return m_captions.at(n - 1); }
    // The number whose box this is, 0 for any other widget.
    int numberOfBox(const QLineEdit *box) const { return int(m_boxes.indexOf(box)) + 1; }
    // The numbers in the order the grid shows them, spacers left out.
    const QList<int> &flowOrder() const { return m_order; }

private:
    QGridLayout *m_grid;
    QList<QWidget *> m_cells;
    QList<QWidget *> m_spacers;
    QList<QLineEdit *> m_boxes;
    QList<QWidget *> m_captions;
    QList<int> m_order;
};

// A number's caption: two digits and its animal ("01猴").
QString numberCaption(int n);

} // namespace lhc
