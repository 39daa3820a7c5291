#pragma once

// The commands of lhc-cli and how their command lines are read.
//
// A command says everything about itself in one CommandSpec, registered from its own source file
// (QStringLiteral left out here):
//
//   const bool registered = registerCommand({
//       .name = "client delete",                   // one or two words
//       .task = Task::Accounts,                    // its group in `lhc-cli help`
//       .summary = "删除玩家或上庄",                 // one line in the list of commands
//       .details = "连同其赔率、注单和帐单一起删除。",  // more for its own --help (optional)
//       .args = {{"姓名", "要删除的玩家或上庄"}},      // Argument::Optional, Repeated, ...
//       .options = {{{"level"}, "玩家|上庄", "只在这一方查找"}}, // no value name: a flag
//       .run = runClientDelete,
//       .needsDatabase = true, .printsData = true, // the defaults
//       .destructive = Confirmation{"删除 %1 及其赔率、注单和帐单？", .target = ...},
//       .oldSpellings = ...,                       // rewrites an old form, with a note
//   });
//
// From that one place the parser (QCommandLineParser underneath) gives every command strict
// options and `--opt=value`, `-h/--help` and `lhc-cli help COMMAND`, usage errors with exit code 2,
// the common options (--data-dir, --db, --json, --quiet, --yes), the question before a destructive
// command (or --yes when no one is at a terminal) and the open database.
//
// `run` reads its values from the Invocation, puts its data into inv.out() and returns 0; stdout
// gets the data only then, so a failing command prints nothing there. Failures return
// inv.fail(message) (exit code 1, one line naming the object and the reason) or
// inv.usageError(message) (exit code 2). Progress and results that are not data go to
// inv.status() (stderr, silenced by --quiet).

#include "Output.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace lhc::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The groups of `lhc-cli help`, in this order.
enum class Task { Accounts, Entry, Exposure, KeepReport, Settlement, Period, Network, Settings };
QString taskTitle(Task task);

struct Option {
    QStringList names{}; // {"level"} or {"y", "yes"}: the last one is the name the command reads
    QString valueName{}; // empty for a flag, else what the value is ("玩家|上庄", "文件")
    QString help{};
    bool hidden = false; // an old spelling: accepted, never shown
};

struct Argument {
    enum Arity { Required, Optional, Repeated, OptionalRepeated };
    QString name{}; // shown in the usage line
    QString help{};
    Arity arity = Required;
};

class Invocation;

// Destructive commands ask "question [y/N]" on a terminal and need --yes otherwise. %1 in the
// question is the first argument. With `alternativeOption` given, `alternativeQuestion` is asked
// instead (withdraw-report --all). `target`, when set, looks up what the command would change
// once the database is open and before anything is asked: kExitOk when it is there, else the exit
// code of the failure it reported (inv.fail), so nobody confirms a command that cannot run.
struct Confirmation {
    QString question{};
    QString alternativeOption{};
    QString alternativeQuestion{};
    std::function<int(Invocation &)> target{};
};

using RunFn = std::function<int(Invocation &)>;

struct CommandSpec {
    QString name{};
    Task task = Task::Settings;
    QString summary{};
    QString details{};
    QList<Argument> args{};
    QList<Option> options{};
    RunFn run{};
    bool needsDatabase = true;
    bool printsData = true; // offers --json
    std::optional<Confirmation> destructive{};
    // Rewrites an old spelling into the current one before the arguments are checked, with a note.
    std::function<void(Invocation &)> oldSpellings{};
};

bool registerCommand(CommandSpec spec);
const QList<CommandSpec> &commands();
const CommandSpec *findCommand(const QString &name);

// What a running command gets.
class Invocation {
public:
    Invocation(const CommandSpec &spec, QTextStream &err);

    const CommandSpec &command() const { return m_spec; }

    bool isSet(const QString &option) const;
    QString value(const QString &option) const;      // the last value given, empty when absent
    QStringList values(const QString &option) const; // every value given, in order
    const QStringList &args() const { return m_args; }
    QString arg(int index) const { return m_args.value(index); }

    // For oldSpellings: the rewritten command line.
    void setArgs(const QStringList &args) { m_args = args; }
    void setOption(const QString &option, const QString &value = {});
    void unsetOption(const QString &option);
    // "old" still works this release; "current" is what to write instead.
    void noteOldSpelling(const QString &old, const QString &current);

    // The one style of amounts and counts: an option's value as a decimal number or an integer.
    // False after a usage error naming the option; then return kExitUsage.
    bool readAmount(const QString &option, double *value, double minimum = 0);
    // An amount to book (also negative): a decimal number within the entry limit of every order.
    bool readStake(const QString &option, double *value);
    bool readInteger(const QString &option, int *value, int minimum, int maximum);
    // A new secret from `--password-file FILE` ("-" reads standard input) or, with the ask option,
    // typed twice on the terminal without echo (`prompt`, then `againPrompt`). `*given` tells
    // whether one of them was used. False after an error (the two typed differ, among others).
    bool readSecret(const QString &fileOption, const QString &askOption, const QString &prompt,
                    const QString &againPrompt, QString *secret, bool *given, int *exitCode);

    Output &out() { return m_out; }
    void status(const QString &line);
    void warn(const QString &line);
    int fail(const QString &message);
    // A failure about one object (a file, a client, an address): the message names it.
    int failAbout(const QString &object, const QString &message);
    int usageError(const QString &message);

    bool quiet() const { return m_quiet; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    QTextStream &err() { return m_err; }

private:
    friend class CommandLine;
    const CommandSpec &m_spec;
    QTextStream &m_err;
    QStringList m_args;
    QHash<QString, QStringList> m_values; // option name -> values ({} for a flag that is set)
    Output m_out;
    bool m_quiet = false;
};

// Runs one command line (without the program name); the exit code.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The usage line and the help texts, shared by --help, `help` and the man page.
QString usageLine(const CommandSpec &spec);
QString commandHelp(const CommandSpec &spec);
QString programHelp();
// The man page (groff) and the bash completion script, written by the build.
QString manPage();
QString bashCompletion();

} // namespace lhc::cli
