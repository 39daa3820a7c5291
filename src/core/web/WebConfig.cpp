/*
 * Reads the web view's settings into a local WebConfig and copies it out only when the address
 * parses.
 */
#include "web/WebConfig.h"

#include "app/Settings.h"

namespace lhc {

bool WebConfig::fromSettings(WebConfig *config, QString *error)
{
    const Settings &s = Settings::instance();
    WebConfig c;
    c.port = static_cast<quint16>(s.integer(Key::WEBPORT));
    const QString address = s.text(Key::WEBADDRESS).trimmed();
    // setAddress accepts only a numeric IPv4 or IPv6 address, so a host name fails; error is
    // filled only when it is non-null.
    if (!c.address.setAddress(address)) {
        if (error)
            *error = QStringLiteral("WEBADDRESS 的值“") + address + QStringLiteral("”不是 IP 地址。");
        return false;
    }
    c.certificateFile = s.text(Key::WEBCERT).trimmed();
    c.keyFile = s.text(Key::WEBKEY).trimmed();
    c.sessionHours = s.integer(Key::WEBSESSION);
    c.loginDelayMs = s.integer(Key::NETLOGINDELAY);
    *config = c;
    return true;
}

} // namespace lhc
