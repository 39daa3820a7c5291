/*
 * Checks and normalises the addresses of the dealers' sites: only http or https with a host
 * passes, and typed text is trimmed, length-capped, parsed leniently and refused when it carries a
 * password.
 */
#include "webreport/WebAddress.h"

#include "app/Refusal.h"

namespace lhc {

namespace {

// Trimmed text longer than this is refused before QUrl parses it.
constexpr int kMaxAddressLength = 2000;

} // namespace

bool isAllowedWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty();
}

bool normaliseWebAddress(const QString &typed, QString *address, QString *message)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return refuse(message, QStringLiteral("请输入网址。"));
    if (text.size() > kMaxAddressLength)
        return refuse(message, QStringLiteral("网址太长。"));
    const QUrl url = QUrl::fromUserInput(text);
    if (!isAllowedWebAddress(url))
        return refuse(message, QStringLiteral("网址无效：只能使用以 http:// 或 https:// 开头的网址。"));
    // Runs after the scheme and host check, so only http or https addresses reach it.
    if (!url.password().isEmpty())
        return refuse(message, QStringLiteral("网址中不能包含密码，请在网页上登录。"));
    *address = url.toString();
    return true;
}

} // namespace lhc
