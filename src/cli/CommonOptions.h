#pragma once

#include "CommandParser.h"

class QCommandLineParser;

namespace lhc::cli {

// The options every command accepts, before or after its name.
const QList<Option> &commonOptions();

struct Globals {
    QString dataDir;
    QString db;
    bool json = false;
    bool quiet = false;
    bool yes = false;
};

// The common options given before the command.
Globals readGlobals(const QCommandLineParser &parser);
// Those given after it win.
Globals mergeGlobals(Globals before, const Invocation &inv);

} // namespace lhc::cli
