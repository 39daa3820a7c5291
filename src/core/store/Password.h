#pragma once

#include <QString>

namespace lhc {

// Salted slow hash of a secret, as stored text: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
// The secret is trimmed of surrounding blanks first.
QString hashPassword(const QString &password);
// Whether `password` (trimmed) matches the stored text; an empty or malformed text matches nothing.
bool verifyPassword(const QString &password, const QString &stored);

} // namespace lhc
