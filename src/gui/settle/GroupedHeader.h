#pragma once

#include <QColor>
#include <QHeaderView>
#include <QList>

namespace lhc {

// A horizontal header with two-level titles: bands of neighbouring columns carry a group title
// above their own titles; columns outside every band use the whole height.
class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    struct Band {
        int first = 0; // logical columns, both included
        int last = 0;
        QString title;
        QColor background; // invalid: the header's own colour
    };

    explicit GroupedHeader(QWidget *parent = nullptr);
    void setBands(const QList<Band> &bands);
    const QList<Band> &bands() const { return m_bands; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    const Band *bandOf(int logicalIndex) const;

    QList<Band> m_bands;
};

} // namespace lhc
