#pragma once

class QPushButton;
class QWidget;

namespace lhc {

// The main window's "帮助" button and its menu: "用户指南" (the installed guide) and "关于".
QPushButton *makeHelpButton(QWidget *window);

} // namespace lhc
