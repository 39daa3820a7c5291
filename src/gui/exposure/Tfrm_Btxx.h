#pragma once

#include "exposure/ReportReview.h"

#include <QDialog>

class QTableWidget;

namespace lhc {

// "包特选项": for every client bundle-special bet not yet reported, whether it is spread into the
// single numbers ("摊入") or reported as a bundle-special bet. Nothing is written until "确定".
class Tfrm_Btxx : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Btxx(QWidget *parent = nullptr);

    const QList<BundleOption> &options() const { return m_options; }

private:
    void showOptions();
    void setAll(bool spread);
    void save();

    QList<BundleOption> m_options;
    QTableWidget *m_grid;
    bool m_filling = false;
};

} // namespace lhc
