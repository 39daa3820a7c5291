#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace lhc {

// How much a window's fonts grow at a size: the smaller of the width and height ratios to the
// designed size, never below 1 (the designed size is the smallest) and never above 2.
qreal fontScaleFactor(const QSize &size, const QSize &designed);

// Scales the fonts and fixed widths/heights of a window's controls with the window's size, so
// that a larger window shows larger text instead of more empty space. Controls under a widget
// passed to keep() (and other windows, such as popups) are left alone.
class FontScaler {
public:
    FontScaler(QWidget *window, const QSize &designed);

    void keep(QWidget *widget) { m_kept << widget; }
    // Call on every resize; fonts change only when the factor moves noticeably.
    void resized(const QSize &size);
    qreal factor() const { return m_factor; }

private:
    struct Base {
        QPointer<QWidget> widget;
        qreal points = 0; // 0: the font is inherited
        int pixels = 0;   // a pixel-sized font
        int fixedWidth = -1;
        int fixedHeight = -1;
    };
    void record(QWidget *widget, bool root, bool styled);
    void apply(qreal factor);

    QWidget *m_window;
    QSize m_designed;
    qreal m_factor = 1.0;
    QList<QPointer<QWidget>> m_kept;
    QList<Base> m_bases;
    bool m_recorded = false;
};

} // namespace lhc
