/*
 * A label that cuts its text short with an ellipsis to fit whatever width the layout gives it.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace lhc {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setToolTip(text);
    // With an Ignored horizontal policy the layout can make it narrower than the text. The label
    // then shrinks instead of widening its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Its minimum width is one ellipsis character, so even the narrowest label still shows that
    // text was cut.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect();
    // The text is elided to the contents rectangle's width on every paint, so resizing alone
    // changes how much is shown.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace lhc
