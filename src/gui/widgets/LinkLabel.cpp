/*
 * Makes a QLabel look and act like a link: dark blue, underlined text under a pointing-hand
 * cursor, shifted by its contents margins while pressed.
 */
#include "widgets/LinkLabel.h"

#include <QMouseEvent>

namespace lhc {

LinkLabel::LinkLabel(const QString &objectName, const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 200));
    setPalette(p);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void LinkLabel::mousePressEvent(QMouseEvent *e)
{
    setContentsMargins(1, 1, 0, 0); // pressed look: one pixel right and down
    QLabel::mousePressEvent(e);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    setContentsMargins(0, 0, 0, 0);
    // Releasing outside the label fires nothing, and the release is not passed on to QLabel.
    if (onClick && rect().contains(e->position().toPoint()))
        onClick(e->globalPosition().toPoint());
}

} // namespace lhc
