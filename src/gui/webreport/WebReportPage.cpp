#include "webreport/WebReportPage.h"

#include "webreport/WebAddress.h"

namespace lhc {

namespace {

// Stands in for a window the site opens: its first address is loaded in the reporting view instead.
class NewWindowPage : public QWebEnginePage {
public:
    NewWindowPage(QWebEngineProfile *profile, WebReportPage *target) : QWebEnginePage(profile, target), m_target(target)
    {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            m_target->setUrl(url); // checked there like any other address
            deleteLater();
        }
        return false;
    }

private:
    WebReportPage *m_target;
    bool m_done = false;
};

// Frames inside a page may also be empty documents of their own.
bool isBlankFrame(const QUrl &url)
{
    return url.scheme() == QLatin1String("about") &&
        (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

} // namespace

WebReportPage::WebReportPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Camera, microphone, location and the likes are not needed to place bets.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

bool WebReportPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (isAllowedWebAddress(url) || (!isMainFrame && isBlankFrame(url)))
        return true;
    Q_EMIT refused(url);
    return false;
}

QWebEnginePage *WebReportPage::createWindow(WebWindowType)
{
    return new NewWindowPage(profile(), this);
}

} // namespace lhc
