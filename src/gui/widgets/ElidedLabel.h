#pragma once

#include <QLabel>

namespace lhc {

// A one-line text for what is left of a row: with less room than it needs it ends in "…" and
// shows the whole text as its tooltip, instead of making the row wider.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace lhc
