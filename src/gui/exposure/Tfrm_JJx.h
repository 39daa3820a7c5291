#pragma once

#include <QDialog>

namespace lhc {

// "超出警戒线数据": the numbers over their alert line with their excess, to confirm before the
// keep/report screen reports exactly those excesses.
class Tfrm_JJx : public QDialog {
    Q_OBJECT
public:
    Tfrm_JJx(const QString &listText, QWidget *parent = nullptr);

    // Shows the list modally; true on "确定".
    static bool confirm(const QString &listText, QWidget *parent);
};

} // namespace lhc
