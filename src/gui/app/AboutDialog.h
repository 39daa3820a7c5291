#pragma once

#include <QDialog>

namespace lhc {

// "关于": the program, its version, the database and data folder it works on.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

} // namespace lhc
