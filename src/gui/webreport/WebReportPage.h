#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace lhc {

// A dealer's page in the web-site reporting's browser. It goes only to http and https addresses,
// opens what the site wants in a new window in the same view, and is never given a web channel:
// the page has no way into the program.
class WebReportPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebReportPage(QWebEngineProfile *profile, QObject *parent);

Q_SIGNALS:
    // The page (or the operator) tried an address of another scheme; it was not opened.
    void refused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace lhc
