#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace lhc {

// The TLS set-up of the web view from a PEM certificate file (the server's certificate first, then
// any intermediate ones) and a PEM private key file (RSA or EC, not encrypted). Nothing, with the
// reason, when either cannot be read as such.
std::optional<QSslConfiguration> loadTlsFiles(const QString &certificateFile, const QString &keyFile, QString *error);

} // namespace lhc
