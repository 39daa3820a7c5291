#pragma once

#include <QString>
#include <QUrl>

namespace lhc {

// The dealers' betting sites are opened only over http or https: no local files, no script or
// data addresses, no other schemes the browser would hand to the system.
bool isAllowedWebAddress(const QUrl &url);

// An address as the operator typed it ("www.example.com", "https://…/bet") made into the stored
// form, with http:// added when no scheme was given. Refused: empty, another scheme, no host, or a
// password inside the address (it would be kept in the clear).
bool normaliseWebAddress(const QString &typed, QString *address, QString *message = nullptr);

} // namespace lhc
