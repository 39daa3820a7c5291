#pragma once

#include <QLabel>

#include <functional>

namespace lhc {

// A clickable text that acts like a link; it moves one pixel right and down while pressed.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString &objectName, const QString &text, QWidget *parent);

    // Called with the mouse's screen position when the text is clicked.
    std::function<void(const QPoint &)> onClick;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

} // namespace lhc
