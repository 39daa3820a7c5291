#pragma once

// Finds the texts a screen shows only in part: captions of labels and buttons, figures in line
// edits, grid cells and titles, tab titles, and grids that need a sideways scroll bar. Widgets
// whose objectName is in `allowed` may shorten their text (a filler that shows what room is left).

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>

namespace lhc::test {

// The whole pixels a text takes as drawn.
inline int drawnWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

inline QString captionText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The width a widget offers its text and the width the text needs; {0, 0} when nothing is shown.
inline std::pair<int, int> textRoom(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            return {0, 0};
        if (l->wordWrap()) { // a word longer than the width overflows its line
            const QRect room = l->contentsRect();
            const QRectF used = QFontMetricsF(l->font()).boundingRect(QRectF(room), Qt::TextWordWrap, l->text());
            return {room.width(), int(std::ceil(used.width()))};
        }
        return {l->contentsRect().width() - 2 * l->margin(), drawnWidth(l->font(), l->text())};
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
            return {0, 0};
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect r =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        return {r.width() - 4, drawnWidth(e->font(), e->text())}; // a line edit keeps 2 pixels each side
    }
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b || b->text().isEmpty())
        return {0, 0};
    const int need = drawnWidth(b->font(), captionText(b->text()));
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (qobject_cast<QPushButton *>(b))
        return {b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width(), need};
    if (qobject_cast<QRadioButton *>(b))
        return {b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width(), need};
    if (qobject_cast<QCheckBox *>(b))
        return {b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width(), need};
    return {b->width() - 4, need};
}

// Whether some container shows only part of `w` (a layout that cannot give its minimum width
// places a widget partly outside its parent).
inline bool cutByContainer(const QWidget *w)
{
    QRect r = w->rect();
    const QWidget *child = w;
    for (const QWidget *p = w->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        if (!p->rect().contains(r))
            return true;
    }
    return false;
}

inline void addClipped(QStringList &out, const QString &what)
{
    if (!out.contains(what))
        out << what;
}

inline void checkTabBar(QTabBar *bar, QStringList &out)
{
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const int need = drawnWidth(bar->font(), captionText(bar->tabText(i))) + padding;
        if (bar->tabRect(i).width() < need || !bar->rect().contains(bar->tabRect(i)))
            addClipped(out, QStringLiteral("tab ") + bar->tabText(i));
    }
}

inline void checkTable(QTableWidget *t, QStringList &out)
{
    const QString name = t->objectName();
    if (t->horizontalScrollBar()->isVisible())
        addClipped(out, name + QStringLiteral(" scrolls sideways"));
    // The style's text margins, and the grid line that each cell gives up.
    const int cellPadding = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) +
        (t->showGrid() ? 1 : 0);
    QHeaderView *header = t->horizontalHeader();
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        const int width = t->columnWidth(c);
        if (QTableWidgetItem *title = t->horizontalHeaderItem(c)) {
            const int margin = t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            int need = drawnWidth(header->font(), title->text()) + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
                need += header->height() / 2 + margin;
            if (width < need)
                addClipped(out, name + QStringLiteral(" title ") + title->text());
        }
        for (int r = 0; r < t->rowCount(); ++r) {
            QTableWidgetItem *item = t->item(r, c);
            if (item && !item->text().isEmpty() && width < drawnWidth(t->font(), item->text()) + cellPadding)
                addClipped(out, name + QLatin1Char(' ') + item->text());
        }
    }
}

// Every visible text under `root` (in its own window) that does not show whole.
inline QStringList clippedTexts(QWidget *root, const QStringList &allowed = {})
{
    QStringList out;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->window() != root->window() || allowed.contains(w->objectName()))
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            checkTabBar(bar, out);
            continue;
        }
        if (auto *t = qobject_cast<QTableWidget *>(w)) {
            checkTable(t, out);
            if (cutByContainer(t))
                addClipped(out, t->objectName() + QStringLiteral(" cut by its container"));
            continue;
        }
        const auto [room, need] = textRoom(w);
        if (room < need || (need > 0 && cutByContainer(w))) {
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text();
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                text = e->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                text = b->text();
            addClipped(out, w->objectName() + QLatin1Char(' ') + text);
        }
    }
    return out;
}

} // namespace lhc::test
