#pragma once

#include <QDialog>

class QTextBrowser;

namespace lhc {

// The operator's guide (USER-GUIDE.md and its pictures) in a window of its own, opened from the
// main window's "帮助" menu. Links inside the guide move within it; others open outside.
class UserGuideWindow : public QDialog {
    Q_OBJECT
public:
    // `path`: the guide's file (userGuidePath()).
    explicit UserGuideWindow(const QString &path, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace lhc
