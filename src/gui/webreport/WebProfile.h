#pragma once

class QObject;
class QWebEngineProfile;

namespace lhc {

// The browser profile of the web-site reporting: cookies, storage and cache in "web" in the data
// folder, so that a login to a dealer's site lasts as long as the site lets it, apart from any
// other browser on the machine.
QWebEngineProfile *createWebProfile(QObject *parent);

} // namespace lhc
