/*
 * Measures the widths that controls need to show figures and captions whole, and keeps those
 * widths up to date. Each keepWideEnough call attaches a WidthKeeper to its widget. The keeper
 * calls the widget's width function once at once and again on every font or style change of that
 * widget. refitWidths finds all keepers under a root to measure again. The width helpers build on
 * textWidth and take each control's frame or margins from its own style.
 */
#include "widgets/FigureWidths.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>

#include <cmath>

namespace lhc {

namespace {

// Narrow enough for the figures to fit at 1016 pixels, wide enough to read as the same face.
constexpr int kFigureStretch = 88;
// A line edit keeps this much room between its frame and its text on each side.
constexpr int kLineEditMargin = 2;
// Room for the text cursor at the end of the text.
constexpr int kCursorWidth = 1;

// Property set on every widget with a keeper, read back by widthFollowsFont.
const char *const kFollowsFont = "lhcWidthFollowsFont";

// Re-applies a widget's needed width whenever its font or style changes.
class WidthKeeper : public QObject {
public:
    // The keeper is a child of its widget, so it is deleted with it. The first apply runs here, so
    // the width holds before the widget is shown.
    WidthKeeper(QWidget *widget, std::function<int(const QWidget *)> need, Fit fit)
        : QObject(widget), m_widget(widget), m_need(std::move(need)), m_fit(fit)
    {
        widget->setProperty(kFollowsFont, true);
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            apply();
        // Returns false, so the widget still handles its own font and style changes.
        return false;
    }

    void apply()
    {
        const int w = m_need(m_widget);
        // Widths are only set when they differ, so an unchanged result does not start another
        // layout pass.
        if (m_widget->minimumWidth() != w)
            m_widget->setMinimumWidth(w);
        // Exactly also sets the maximum, pinning the widget to the measured width. AtLeast leaves
        // it free to grow.
        if (m_fit == Fit::Exactly && m_widget->maximumWidth() != w)
            m_widget->setMaximumWidth(w);
    }

private:
    QWidget *m_widget;
    std::function<int(const QWidget *)> m_need;
    Fit m_fit;
};

// Returns the digit with the largest advance in this font; when two digits tie, the lower one is
// kept.
QChar widestDigit(const QFontMetricsF &fm)
{
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    return widest;
}

} // namespace

// setStretch is a percentage of the normal width, so the face keeps its family and size but runs
// to 88% of its usual width.
QFont figureFont(const QFont &base)
{
    QFont f = base;
    f.setStretch(kFigureStretch);
    return f;
}

int textWidth(const QFont &font, const QString &text)
{
    // The fractional advance is rounded up so that text is never clipped; for example, 41.2 pixels
    // become 42.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int widestDigitsWidth(const QFont &font, const QString &text)
{
    const QChar digit = widestDigit(QFontMetricsF(font));
    QString widest = text;
    // Only digits are replaced, so separators and signs keep their own width. If '8' is the widest
    // digit, "1,204.5" is measured as "8,888.8", which holds any value of that shape.
    for (QChar &ch : widest)
        if (ch.isDigit())
            ch = digit;
    return textWidth(font, widest);
}

int figureTextWidth(const QFont &font, FigureKind kind, const QString &caption)
{
    return widestDigitsWidth(font, caption + widestFigureText(kind));
}

int lineEditWidthFor(const QLineEdit *box, int textWidth)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    // The style lays out a notional 200-pixel box, and the frame is whatever the contents
    // rectangle loses from that. For example, contents 194 wide give a frame of 6. The text
    // margins, the fixed padding on both sides and the cursor are added to that.
    opt.rect = QRect(0, 0, 200, box->height());
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins text = box->textMargins();
    const int frame = opt.rect.width() - contents.width();
    return textWidth + frame + text.left() + text.right() + 2 * kLineEditMargin + kCursorWidth;
}

int buttonWidthFor(const QAbstractButton *button, int textWidth)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    // Buttons are measured the same way. The height is held at 20 or more, so a button that has
    // not been laid out yet still gives the style a sensible rectangle.
    opt.rect = QRect(0, 0, 200, std::max(button->height(), 20));
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    return textWidth + opt.rect.width() - contents.width();
}

int gridCellPadding(const QTableView *grid)
{
    // Each side gets the style's focus-frame margin plus one pixel, and a shown grid line adds one
    // more. For example, a margin of 2 gives 2·3 + 1 = 7.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return 2 * margin + (grid->showGrid() ? 1 : 0);
}

void keepWideEnough(QWidget *widget, std::function<int(const QWidget *)> need, Fit fit)
{
    new WidthKeeper(widget, std::move(need), fit);
}

void refitWidths(QWidget *root)
{
    // findChildren searches the whole tree, and each keeper is a child of its own widget. Every
    // kept width below root is therefore measured again.
    for (QObject *o : root->findChildren<QObject *>())
        if (auto *keeper = dynamic_cast<WidthKeeper *>(o))
            keeper->apply();
}

bool widthFollowsFont(const QWidget *widget)
{
    return widget->property(kFollowsFont).toBool();
}

void fitFigures(QLineEdit *box, FigureKind kind)
{
    keepWideEnough(box,
                   [box, kind](const QWidget *) { return lineEditWidthFor(box, figureTextWidth(box->font(), kind)); });
}

void fitFigures(QLabel *label, const QString &caption, FigureKind kind)
{
    keepWideEnough(label, [label, caption, kind](const QWidget *) {
        const QMargins m = label->contentsMargins();
        // A QLabel margin applies on each side, so it is counted twice, on top of the contents
        // margins.
        return figureTextWidth(label->font(), kind, caption) + m.left() + m.right() + 2 * label->margin();
    });
}

void fitCaptions(QAbstractButton *button, const QStringList &captions)
{
    keepWideEnough(
        button,
        [button, captions](const QWidget *) {
            // The widest of all captions is used, so a button whose caption changes keeps the same
            // width and does not shift its neighbours.
            int widest = 0;
            for (const QString &c : captions)
                widest = std::max(widest, textWidth(button->font(), c));
            return buttonWidthFor(button, widest);
        },
        Fit::Exactly);
}

void fitCaptions(QLabel *label, const QStringList &captions)
{
    keepWideEnough(
        label,
        [label, captions](const QWidget *) {
            int widest = 0;
            for (const QString &c : captions)
                widest = std::max(widest, textWidth(label->font(), c));
            const QMargins m = label->contentsMargins();
            return widest + m.left() + m.right() + 2 * label->margin();
        },
        Fit::Exactly);
}

} // namespace lhc
