#include "Command.h"
#include "Session.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace lhc::cli;

namespace {

void printUsage(QTextStream &out)
{
    out << "usage: lhc-cli [--data-dir DIR | --db URL] COMMAND [ARGS]\n\ncommands:\n";
    for (const CommandInfo &c : commands())
        out << "  " << c.usage << '\n';
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("lhc"));
    QCoreApplication::setApplicationName(QStringLiteral("lhc"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString dataDir = takeOption(args, QStringLiteral("--data-dir"));
    const QString dbUrl = takeOption(args, QStringLiteral("--db"));
    if (args.isEmpty() || args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 1 : 0;
    }
    QString name = args.takeFirst();
    // Two-word commands ("client add") take precedence over one-word ones.
    if (!args.isEmpty()) {
        const QString twoWords = name + QLatin1Char(' ') + args.first();
        for (const CommandInfo &c : commands())
            if (c.name == twoWords) {
                name = twoWords;
                args.removeFirst();
                break;
            }
    }
    for (const CommandInfo &c : commands()) {
        if (c.name != name)
            continue;
        CommandContext ctx{args, out, err};
        QString message;
        if (!openSession(dataDir, dbUrl, c.needsDatabase, &message))
            return fail(ctx, message);
        const int rc = c.run(ctx);
        out.flush();
        err.flush();
        return rc;
    }
    err << "unknown command: " << name << '\n';
    printUsage(err);
    return 1;
}
