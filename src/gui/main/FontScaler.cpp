#include "main/FontScaler.h"

#include "widgets/FigureWidths.h"

#include <QtMath>

namespace lhc {

namespace {

constexpr qreal kMinFactor = 1.0;
constexpr qreal kMaxFactor = 2.0;
// Smaller changes are not worth relaying out every control.
constexpr qreal kStep = 0.05;
constexpr qreal kMinPoints = 8;
constexpr qreal kMaxPoints = 48;

} // namespace

qreal fontScaleFactor(const QSize &size, const QSize &designed)
{
    if (designed.width() <= 0 || designed.height() <= 0)
        return kMinFactor;
    const qreal f = qMin(qreal(size.width()) / designed.width(), qreal(size.height()) / designed.height());
    return qBound(kMinFactor, f, kMaxFactor);
}

FontScaler::FontScaler(QWidget *window, const QSize &designed) : m_window(window), m_designed(designed) {}

void FontScaler::resized(const QSize &size)
{
    const qreal f = fontScaleFactor(size, m_designed);
    // The limits are always reached exactly, so the designed size looks as designed.
    if (f == m_factor || (qAbs(f - m_factor) < kStep && f != kMinFactor && f != kMaxFactor))
        return;
    apply(f);
}

void FontScaler::record(QWidget *widget, bool root, bool styled)
{
    for (const QPointer<QWidget> &k : std::as_const(m_kept))
        if (k == widget)
            return;
    Base b;
    b.widget = widget;
    // The window's own font reaches every control that inherits it; explicitly set fonts, and
    // controls under a style sheet (which does not pass a changed font on), need their own.
    styled = styled || !widget->styleSheet().isEmpty();
    if (root || styled || widget->testAttribute(Qt::WA_SetFont)) {
        const QFont f = widget->font();
        if (f.pointSizeF() > 0)
            b.points = f.pointSizeF();
        else
            b.pixels = f.pixelSize();
    }
    // Widths measured from the font follow it by themselves.
    if (!root && widget->minimumWidth() == widget->maximumWidth() && !widthFollowsFont(widget))
        b.fixedWidth = widget->minimumWidth();
    if (!root && widget->minimumHeight() == widget->maximumHeight())
        b.fixedHeight = widget->minimumHeight();
    if (b.points > 0 || b.pixels > 0 || b.fixedWidth >= 0 || b.fixedHeight >= 0)
        m_bases << b;
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow())
            record(w, false, styled);
    }
}

void FontScaler::apply(qreal factor)
{
    if (!m_recorded) {
        record(m_window, true, false);
        m_recorded = true;
    }
    m_factor = factor;
    for (const Base &b : std::as_const(m_bases)) {
        QWidget *w = b.widget;
        if (!w)
            continue;
        if (b.points > 0 || b.pixels > 0) {
            QFont f = w->font();
            if (b.points > 0)
                f.setPointSizeF(qBound(qMin(b.points, kMinPoints), b.points * factor, kMaxPoints));
            else
                f.setPixelSize(qRound(b.pixels * factor));
            w->setFont(f);
        }
        if (b.fixedWidth >= 0)
            w->setFixedWidth(qRound(b.fixedWidth * factor));
        if (b.fixedHeight >= 0)
            w->setFixedHeight(qRound(b.fixedHeight * factor));
    }
}

} // namespace lhc
