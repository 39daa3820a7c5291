#pragma once

#include "app/Runtime.h"

#include <QString>

namespace lhc {

// Opens the database for a login type:
//  Local      the data folder's lhc.db (created with its default rows when missing);
//  Shared     `path` is the PostgreSQL URL of the shared database;
//  PeriodFile `path` is a saved period file.
// On failure `message` holds the text to show (error icon); on success the login type changes.
bool ConnectDb(LoginType type, const QString &path, QString *message = nullptr);

// Whether a text is a usable address of the shared database.
bool IsDatabaseUrl(const QString &url);

// The URL with its password removed, for storing in Config.ini and for showing.
QString urlWithoutPassword(const QString &url);

} // namespace lhc
