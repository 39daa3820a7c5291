#pragma once

#include <QFileDialog>

namespace lhc {

// Qt's file dialog with its file list in the program's language: Qt's own list says "Folder",
// sizes in "KiB" and dates of the system's locale ("13 Dec" when the system sets none), whatever
// translation is installed. Here a folder is "文件夹", a file "Lqx 文件", sizes are in kB and MB
// and dates are written as the dialogs' locale writes them (standardDialogLocale).
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    FileDialog(QWidget *parent, const QString &caption, const QString &directory = {}, const QString &filter = {});
};

} // namespace lhc
