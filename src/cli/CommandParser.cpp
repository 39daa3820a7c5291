/*
 * Reads an lhc-cli command line in two passes: a top-level QCommandLineParser takes the common
 * options and finds the command, whose one or two words are looked up in a registry of CommandSpec
 * records, then a second parser reads that command's own and common options into an Invocation.
 * Words made of a minus and a digit are wrapped in a marker before each parse and unwrapped after,
 * so negative numbers stay arguments. runCommand then merges the globals, applies old spellings,
 * checks the argument count, opens the session and asks for confirmation, in that order, before
 * the command's run function. Collected output reaches stdout only when run returns kExitOk.
 */
#include "CommandParser.h"

#include "CommonOptions.h"
#include "Session.h"
#include "Terminal.h"

#include "app/Amount.h"
#include "entry/EntryLimit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIODevice>
#include <QRegularExpression>

#include <cmath>

namespace lhc::cli {

namespace {

QList<CommandSpec> &registry()
{
    // A function-local static is built on its first call, so registerCommand can run from static
    // initializers in other source files whatever order those run in.
    static QList<CommandSpec> list;
    return list;
}

// QCommandLineParser takes "-5" for an option; no option starts with a digit, so such a word is
// an argument. It is hidden behind a marker while parsing.
const QRegularExpression &negativeNumber()
{
    // A minus followed by a digit or a dot, so "-5" and "-.5" match while "-h" and "--json" do
    // not.
    static const QRegularExpression re(QStringLiteral("^-[0-9.]"));
    return re;
}
// Put in front of a negative number so the word no longer begins with a minus and the parser keeps
// it positional; restoreNegative strips it again.
const QString kNegativeMarker = QStringLiteral("\x01neg:");

QStringList hideNegativeNumbers(const QStringList &words)
{
    QStringList result;
    for (const QString &w : words)
        result << (negativeNumber().match(w).hasMatch() ? kNegativeMarker + w : w);
    return result;
}

QString restoreNegative(const QString &word)
{
    // Words without the marker come back unchanged, so this can be run over every positional word
    // and every option value.
    return word.startsWith(kNegativeMarker) ? word.mid(kNegativeMarker.size()) : word;
}

QStringList restoreNegative(QStringList words)
{
    for (QString &w : words)
        w = restoreNegative(w);
    return words;
}

QCommandLineOption toQt(const Option &o)
{
    // An Option without a valueName becomes a flag; with one, QCommandLineParser expects a value
    // after the option.
    return o.valueName.isEmpty() ? QCommandLineOption(o.names, o.help)
                                 : QCommandLineOption(o.names, o.help, o.valueName);
}

QString optionKey(const Option &o)
{
    // The last of several names is the key, so an option named {"y", "yes"} is stored in and read
    // from m_values as "yes".
    return o.names.last();
}

// The options a command accepts: its own, then the common ones.
QList<Option> acceptedOptions(const CommandSpec &spec)
{
    // The common json option is left out for a command whose printsData is false, so the command's
    // parser refuses --json there as an unknown option.
    QList<Option> list = spec.options;
    for (const Option &o : commonOptions())
        if (spec.printsData || optionKey(o) != QStringLiteral("json"))
            list << o;
    return list;
}

QStringList familyMembers(const QString &word)
{
    QStringList names;
    // Collects the second word of every two-word name that starts with word: registered "a x" and
    // "a b" give {"b", "x"} for "a"; a one-word command named just "a" adds nothing.
    for (const CommandSpec &c : registry())
        if (c.name.startsWith(word + QLatin1Char(' ')))
            names << c.name.section(QLatin1Char(' '), 1);
    names.sort();
    return names;
}

// The command named by the first words; `used` gets how many words its name has.
const CommandSpec *resolve(const QStringList &words, int *used)
{
    // The two-word name is tried first, so with both "a" and "a b" registered, the words "a b c"
    // resolve to "a b" with used = 2; used is left untouched when nothing matches.
    if (words.size() >= 2)
        if (const CommandSpec *c = findCommand(words[0] + QLatin1Char(' ') + words[1])) {
            *used = 2;
            return c;
        }
    if (!words.isEmpty())
        if (const CommandSpec *c = findCommand(words[0])) {
            *used = 1;
            return c;
        }
    return nullptr;
}

bool wantsHelp(const QStringList &words)
{
    for (const QString &w : words) {
        // Words after "--" are arguments, so an -h behind it is not a help request.
        if (w == QStringLiteral("--"))
            return false;
        if (w == QStringLiteral("-h") || w == QStringLiteral("--help"))
            return true;
    }
    return false;
}

} // namespace

QString taskTitle(Task task)
{
    switch (task) {
    case Task::Accounts:
        return QStringLiteral("账户（玩家、上庄与赔率）");
    case Task::Entry:
        return QStringLiteral("录入（下注、解析、号码分组）");
    case Task::Exposure:
        return QStringLiteral("汇总与风险");
    case Task::KeepReport:
        return QStringLiteral("吃码与上报");
    case Task::Settlement:
        return QStringLiteral("结算（对奖、帐单、对帐单、走势）");
    case Task::Period:
        return QStringLiteral("本期数据（注单、清空、保存、载入）");
    case Task::Network:
        return QStringLiteral("网络");
    case Task::Settings:
        return QStringLiteral("设置与数据库");
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return {};
}

bool registerCommand(CommandSpec spec)
{
    registry().append(std::move(spec));
    // Always true, so a source file can call this to initialize a static bool at load time.
    return true;
}

const QList<CommandSpec> &commands()
{
    return registry();
}

const CommandSpec *findCommand(const QString &name)
{
    // A linear scan for an exact, case-sensitive name; the pointer refers into the registry and
    // stays valid only while nothing more is appended.
    for (const CommandSpec &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

// ---- Invocation ----

Invocation::Invocation(const CommandSpec &spec, QTextStream &err) : m_spec(spec), m_err(err) {}

bool Invocation::isSet(const QString &option) const
{
    // Presence of the key is what counts, so a set flag, stored with an empty value list, is set
    // here too.
    return m_values.contains(option);
}

QString Invocation::value(const QString &option) const
{
    const QStringList v = m_values.value(option);
    // With an option given several times the last value wins: "--x 1 --x 2" reads as "2".
    return v.isEmpty() ? QString() : v.last();
}

QStringList Invocation::values(const QString &option) const
{
    return m_values.value(option);
}

void Invocation::setOption(const QString &option, const QString &value)
{
    // A null value stores an empty list, which marks a set flag; setOption("yes") therefore acts
    // as if --yes was given.
    m_values[option] = value.isNull() ? QStringList() : QStringList{value};
}

void Invocation::unsetOption(const QString &option)
{
    m_values.remove(option);
}

void Invocation::noteOldSpelling(const QString &old, const QString &current)
{
    // Goes through warn rather than status, so --quiet does not hide the note.
    warn(QStringLiteral("注意：“") + old + QStringLiteral("”是旧写法，下一版将不再接受；请改用“") + current +
         QStringLiteral("”。"));
}

bool Invocation::readAmount(const QString &option, double *value, double minimum)
{
    const QString text = this->value(option).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < minimum) {
        usageError(QStringLiteral("--") + option + QStringLiteral(" 的值“") + this->value(option) +
                   QStringLiteral("”无效：需要不小于 ") + QString::number(minimum) + QStringLiteral(" 的数字。"));
        return false;
    }
    *value = v;
    return true;
}

bool Invocation::readStake(const QString &option, double *value)
{
    bool ok = false;
    // No lower bound here: negative stakes pass, and WithinEntryLimit alone bounds the value.
    const double v = this->value(option).trimmed().toDouble(&ok);
    if (!ok || !WithinEntryLimit(v)) {
        usageError(QStringLiteral("--") + option + QStringLiteral(" 的值“") + this->value(option) +
                   QStringLiteral("”无效：需要绝对值不超过 ") + formatAmount(kMaxLineAmount) +
                   QStringLiteral(" 的数字。"));
        return false;
    }
    *value = v;
    return true;
}

bool Invocation::readInteger(const QString &option, int *value, int minimum, int maximum)
{
    bool ok = false;
    // toInt fails on decimals such as "2.5", so they are refused like any other text; minimum and
    // maximum are both inclusive.
    const int v = this->value(option).trimmed().toInt(&ok);
    if (!ok || v < minimum || v > maximum) {
        usageError(QStringLiteral("--") + option + QStringLiteral(" 的值“") + this->value(option) +
                   QStringLiteral("”无效：需要 ") + QString::number(minimum) + QStringLiteral(" 到 ") +
                   QString::number(maximum) + QStringLiteral(" 之间的整数。"));
        return false;
    }
    *value = v;
    return true;
}

bool Invocation::readSecret(const QString &fileOption, const QString &askOption, const QString &prompt,
                            const QString &againPrompt, QString *secret, bool *given, int *exitCode)
{
    *given = false;
    // Both sources at once is a usage error before either is touched, so no file is read and
    // nothing is asked.
    if (isSet(fileOption) && isSet(askOption)) {
        *exitCode = usageError(QStringLiteral("--") + fileOption + QStringLiteral(" 和 --") + askOption +
                               QStringLiteral(" 只能用一个。"));
        return false;
    }
    if (isSet(fileOption)) {
        QString error;
        // A file that cannot be read is a plain failure (exit 1), not a usage error, with
        // readFirstLine's own message.
        if (!readFirstLine(value(fileOption), secret, &error)) {
            *exitCode = fail(error);
            return false;
        }
        *given = true;
        return true;
    }
    if (isSet(askOption)) {
        // Typing needs a terminal, so without one this is a usage error that points to the file
        // option, where "-" reads standard input.
        if (!atTerminal()) {
            *exitCode = usageError(QStringLiteral("--") + askOption +
                                   QStringLiteral(" 需要在终端上输入；没有终端时请用 --") + fileOption +
                                   QStringLiteral(" 文件（- 为标准输入）。"));
            return false;
        }
        if (!readNewSecret(m_err, prompt, againPrompt, secret)) {
            *exitCode = fail(kSecretsDiffer);
            return false;
        }
        *given = true;
    }
    // With neither option set this succeeds with *given false and *secret untouched, leaving the
    // caller to decide whether a secret was required.
    return true;
}

void Invocation::status(const QString &line)
{
    // Only status lines honour --quiet; warn, fail and usageError always write to stderr.
    if (!m_quiet)
        m_err << line << Qt::endl;
}

void Invocation::warn(const QString &line)
{
    m_err << line << Qt::endl;
}

int Invocation::fail(const QString &message)
{
    m_err << message << Qt::endl;
    return kExitFailure;
}

int Invocation::failAbout(const QString &object, const QString &message)
{
    // The object is prefixed only when the message does not already contain it, so it is never
    // named twice.
    if (message.contains(object))
        return fail(message);
    return fail(object + QStringLiteral("：") + message);
}

int Invocation::usageError(const QString &message)
{
    // Three lines: the message, the command's usage line and where to find its full help; the exit
    // code is kExitUsage, 2.
    m_err << message << '\n'
          << QStringLiteral("用法：") << usageLine(m_spec) << '\n'
          << QStringLiteral("详见：lhc-cli help ") << m_spec.name << Qt::endl;
    return kExitUsage;
}

// ---- the command line ----

class CommandLine {
public:
    CommandLine(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}
    int run(const QStringList &arguments);

private:
    int programUsageError(const QString &message);
    int help(const QStringList &topic);
    int runCommand(const CommandSpec &spec, const QStringList &words, const Globals &globals);
    bool checkArgs(Invocation &inv);
    int confirm(Invocation &inv);

    QTextStream &m_out;
    QTextStream &m_err;
};

int CommandLine::programUsageError(const QString &message)
{
    m_err << message << '\n'
          << QStringLiteral("用法：lhc-cli [通用选项] 命令 [参数和选项]\n") << QStringLiteral("命令列表：lhc-cli help")
          << Qt::endl;
    return kExitUsage;
}

int CommandLine::help(const QStringList &topic)
{
    // "help" alone, or --help with no command words, prints the program's overview.
    if (topic.isEmpty()) {
        m_out << programHelp() << Qt::flush;
        return kExitOk;
    }
    int used = 0;
    // used must cover every topic word, so "help a b c" does not print the help of "a b" while
    // silently ignoring "c".
    if (const CommandSpec *spec = resolve(topic, &used); spec && used == topic.size()) {
        m_out << commandHelp(*spec) << Qt::flush;
        return kExitOk;
    }
    // Only a single word can name a family; each member is looked up again by its full name, which
    // exists because familyMembers took it from the registry.
    const QStringList members = topic.size() == 1 ? familyMembers(topic[0]) : QStringList();
    if (!members.isEmpty()) {
        m_out << QStringLiteral("用法：lhc-cli ") << topic[0] << QStringLiteral(" 子命令 ...\n\n");
        for (const QString &m : members) {
            const CommandSpec *spec = findCommand(topic[0] + QLatin1Char(' ') + m);
            m_out << QStringLiteral("  ") << usageLine(*spec) << '\n'
                  << QStringLiteral("      ") << spec->summary << '\n';
        }
        m_out << Qt::flush;
        return kExitOk;
    }
    return programUsageError(QStringLiteral("没有这个命令：") + topic.join(QLatin1Char(' ')));
}

int CommandLine::run(const QStringList &arguments)
{
    QCommandLineParser top;
    // Option parsing stops at the first positional word, so options after the command name stay in
    // words for the command's own parser.
    top.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    for (const Option &o : commonOptions())
        top.addOption(toQt(o));
    top.addOption(QCommandLineOption(QStringLiteral("version")));
    // For the build: the man page and the completion script, from the same texts as --help.
    top.addOption(QCommandLineOption(QStringLiteral("man-page")));
    top.addOption(QCommandLineOption(QStringLiteral("bash-completion")));
    // parse skips the first element as the program name, hence the leading "lhc-cli".
    if (!top.parse(QStringList{QStringLiteral("lhc-cli")} + hideNegativeNumbers(arguments)))
        return programUsageError(top.errorText());
    const QStringList words = restoreNegative(top.positionalArguments());
    // Checked before --version and --help, so the build gets these texts whatever else is on the
    // line.
    if (top.isSet(QStringLiteral("man-page")) || top.isSet(QStringLiteral("bash-completion"))) {
        m_out << (top.isSet(QStringLiteral("man-page")) ? manPage() : bashCompletion()) << Qt::flush;
        return kExitOk;
    }
    if (top.isSet(QStringLiteral("version"))) {
        m_out << QStringLiteral("lhc-cli ") << QCoreApplication::applicationVersion() << Qt::endl;
        return kExitOk;
    }
    // --help before any command name makes the remaining words the help topic.
    if (top.isSet(QStringLiteral("help")))
        return help(words);
    if (words.isEmpty())
        return programUsageError(QStringLiteral("缺少命令。"));
    if (words.first() == QStringLiteral("help")) {
        // A -h or --help among the words after "help" makes the word "help" itself the topic
        // instead.
        if (wantsHelp(words.mid(1)))
            return help({QStringLiteral("help")});
        return help(words.mid(1));
    }

    Globals globals = readGlobals(top);
    int used = 0;
    const CommandSpec *spec = resolve(words, &used);
    // A first word that only starts a family shows the family's help when -h follows, and
    // otherwise lists its subcommands and names the unknown second word.
    if (!spec) {
        const QStringList members = familyMembers(words.first());
        if (members.isEmpty())
            return programUsageError(QStringLiteral("没有这个命令：") + words.first());
        if (wantsHelp(words.mid(1)))
            return help({words.first()});
        return programUsageError(
            words.first() + QStringLiteral(" 需要子命令：") + members.join(QStringLiteral("、")) +
            (words.size() > 1 ? QStringLiteral("（没有 ") + words[1] + QStringLiteral("）") : QString()));
    }
    // Only the words after the command's name, one or two of them, reach the command's parser.
    return runCommand(*spec, words.mid(used), globals);
}

bool CommandLine::checkArgs(Invocation &inv)
{
    const QList<Argument> &specs = inv.command().args;
    int minimum = 0;
    int maximum = 0;
    // Required and Repeated each need at least one word; Repeated or OptionalRepeated lift the
    // maximum to 1 << 20 and any later argument adds one more. {Required, Optional} allows 1 to 2
    // words; {Required, Repeated} allows 2 to 1048577.
    for (const Argument &a : specs) {
        if (a.arity == Argument::Required || a.arity == Argument::Repeated)
            ++minimum;
        maximum = a.arity == Argument::Repeated || a.arity == Argument::OptionalRepeated ? 1 << 20 : maximum + 1;
    }
    const int given = inv.args().size();
    if (given < minimum) {
        QStringList missing;
        int position = 0;
        // Lists the required arguments whose position lies past the given count: with two Required
        // arguments and one word, only the second is named.
        for (const Argument &a : specs) {
            if ((a.arity == Argument::Required || a.arity == Argument::Repeated) && position >= given)
                missing << a.name;
            ++position;
        }
        inv.usageError(QStringLiteral("缺少参数：") + missing.join(QLatin1Char(' ')));
        return false;
    }
    if (given > maximum) {
        inv.usageError(QStringLiteral("多余的参数：") + inv.args().mid(maximum).join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

int CommandLine::confirm(Invocation &inv)
{
    const std::optional<Confirmation> &c = inv.command().destructive;
    if (!c)
        return kExitOk;
    // target runs before --yes is checked, so a command whose object is missing fails even with
    // --yes, and target's exit code is returned.
    if (c->target)
        if (const int rc = c->target(inv); rc != kExitOk)
            return rc;
    if (inv.isSet(QStringLiteral("yes")))
        return kExitOk;
    const bool alternative = !c->alternativeOption.isEmpty() && inv.isSet(c->alternativeOption);
    QString question = alternative ? c->alternativeQuestion : c->question;
    // %1 is filled with the first positional argument, which is empty when none was given.
    if (question.contains(QStringLiteral("%1")))
        question = question.arg(inv.arg(0));
    if (!atTerminal())
        return inv.usageError(question + QStringLiteral("\n这个命令会删除数据：没有终端可以确认时请加 --yes。"));
    if (!askYes(m_err, question))
        return inv.fail(QStringLiteral("已取消，没有做任何更改。"));
    return kExitOk;
}

int CommandLine::runCommand(const CommandSpec &spec, const QStringList &words, const Globals &globals)
{
    Invocation inv(spec, m_err);
    inv.setQuiet(globals.quiet);
    // Help is looked for in the raw words before parsing, so -h works even where the other words
    // would make parsing fail.
    if (wantsHelp(words)) {
        m_out << commandHelp(spec) << Qt::flush;
        return kExitOk;
    }
    QCommandLineParser parser;
    const QList<Option> options = acceptedOptions(spec);
    for (const Option &o : options)
        parser.addOption(toQt(o));
    if (!parser.parse(QStringList{QStringLiteral("lhc-cli")} + hideNegativeNumbers(words)))
        return inv.usageError(parser.errorText());
    // A flag gets an empty value list; option values are unwrapped from the negative marker just
    // like the positional words.
    for (const Option &o : options)
        if (parser.isSet(optionKey(o)))
            inv.m_values.insert(optionKey(o),
                                o.valueName.isEmpty() ? QStringList() : restoreNegative(parser.values(optionKey(o))));
    inv.m_args = restoreNegative(parser.positionalArguments());

    // Joins the common options given before the command name with those read after it; quiet is
    // set again from the merged result.
    const Globals merged = mergeGlobals(globals, inv);
    inv.setQuiet(merged.quiet);
    if (merged.yes)
        inv.setOption(QStringLiteral("yes"));
    // Commands that print as they go (watch) read --json given before the command name too.
    if (merged.json && spec.printsData)
        inv.setOption(QStringLiteral("json"));
    // Runs before checkArgs, so the argument count is checked on the rewritten command line.
    if (spec.oldSpellings)
        spec.oldSpellings(inv);
    if (!checkArgs(inv))
        return kExitUsage;

    QString message;
    // The session opens before confirm, since a confirmation target looks things up in the open
    // database.
    if (!openSession(merged, spec.needsDatabase, inv, &message))
        return inv.fail(message);
    if (const int rc = confirm(inv); rc != kExitOk)
        return rc;
    const int rc = spec.run(inv);
    // Raw bytes go straight to the device after the buffered text is flushed, so nothing is
    // reordered or re-encoded; otherwise the collected data is written as JSON with --json, else
    // as TSV.
    if (rc == kExitOk && !inv.out().rawBytes().isEmpty()) {
        m_out.flush();
        if (QIODevice *device = m_out.device())
            device->write(inv.out().rawBytes());
        else
            m_out << QString::fromUtf8(inv.out().rawBytes());
    } else if (rc == kExitOk && !inv.out().isEmpty()) {
        if (merged.json)
            m_out << QString::fromUtf8(inv.out().json());
        else
            m_out << inv.out().tsv();
    }
    // Both streams are flushed on every path out of runCommand, so a failing command's stderr
    // lines are out before the process ends.
    m_out.flush();
    m_err.flush();
    return rc;
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine line(out, err);
    const int rc = line.run(arguments);
    out.flush();
    err.flush();
    return rc;
}

} // namespace lhc::cli
