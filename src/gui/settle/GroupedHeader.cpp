/*
 * Draws a horizontal header with two levels. Once bands are set, its height doubles. Sections
 * inside a band paint their own title in the lower half through paintSection(). Afterwards,
 * paintEvent() paints each band's title box across the upper half of its columns. Columns outside
 * every band are painted at full height.
 */
#include "settle/GroupedHeader.h"

#include <QPainter>

namespace lhc {

GroupedHeader::GroupedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setMinimumSectionSize(16); // the number columns of the trend views are narrow
}

void GroupedHeader::setBands(const QList<Band> &bands)
{
    m_bands = bands;
    updateGeometry();
    Q_EMIT geometriesChanged(); // the view makes room for the taller header
    viewport()->update();
}

QSize GroupedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Only a header that has bands grows; without them it keeps the base size.
    if (!m_bands.isEmpty())
        size.setHeight(size.height() * 2);
    return size;
}

const GroupedHeader::Band *GroupedHeader::bandOf(int logicalIndex) const
{
    // A linear search; when bands overlap, the first matching one wins.
    for (const Band &b : m_bands)
        if (logicalIndex >= b.first && logicalIndex <= b.last)
            return &b;
    return nullptr;
}

void GroupedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!bandOf(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The lower half holds the column's own title; the band title is painted over the upper half.
    QRect lower = rect;
    // For a section 40 pixels high, the title is painted in the 20 pixels below the middle.
    lower.setTop(rect.top() + rect.height() / 2);
    QHeaderView::paintSection(painter, lower, logicalIndex);
}

void GroupedHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty())
        return;
    QPainter painter(viewport());
    const int half = height() / 2;
    for (const Band &b : m_bands) {
        // A band that reaches past the current column count is not drawn at all.
        if (b.first >= count() || b.last >= count())
            continue;
        const int left = sectionViewportPosition(b.first);
        // Viewport positions follow horizontal scrolling. The right edge is the last section's
        // start plus its width.
        const int right = sectionViewportPosition(b.last) + sectionSize(b.last);
        const QRect band(left, 0, right - left, half);
        painter.fillRect(band, b.background.isValid() ? b.background : palette().button().color());
        painter.setPen(palette().mid().color());
        // The right edge is pulled in by one pixel, so the frame stays inside the band.
        painter.drawRect(band.adjusted(0, 0, -1, 0));
        painter.setPen(palette().buttonText().color());
        painter.drawText(band, Qt::AlignCenter, b.title);
    }
}

} // namespace lhc
