// The man page and the bash completion of lhc-cli, made from the same registered commands and help
// texts as --help (the build writes them with the hidden options --man-page and --bash-completion).
#include "CommandParser.h"
#include "CommonOptions.h"

#include <QCoreApplication>
#include <QSet>

namespace lhc::cli {

namespace {

// Text for groff: no requests at line starts, backslashes and minus signs written out.
QString roff(const QString &text)
{
    // The text is split into lines so that the leading-dot and leading-apostrophe check applies to
    // every line, not just the first one.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Backslashes must be rewritten first; doing it after the minus signs would turn each \-
        // just inserted into \e-.
        line.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
        line.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        // groff reads a line that starts with . or ' as a request, and the zero-width \& in front
        // makes it plain text: ".Lqx 文件" becomes "\&.Lqx 文件".
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString preformatted(const QString &text)
{
    QString body = text;
    // Trailing newlines are dropped so that .fi follows the last line of text with no empty lines
    // inside the no-fill block.
    while (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    return QStringLiteral(".nf\n") + roff(body) + QStringLiteral("\n.fi\n");
}

// The registered command names in sorted order, so the man page and the completion list the
// commands alphabetically whatever their order of registration.
QStringList sortedNames()
{
    QStringList names;
    for (const CommandSpec &c : commands())
        names << c.name;
    names.sort();
    return names;
}

QString optionNames(const QList<Option> &options)
{
    QStringList names;
    // Hidden options are skipped. One-letter names get a single dash and longer names two, so the
    // names q and quiet give "-q --quiet".
    for (const Option &o : options)
        if (!o.hidden)
            for (const QString &n : o.names)
                names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    return names.join(QLatin1Char(' '));
}

// `case` patterns of the options that take a value, with their choices ("玩家|上庄") or files.
QString valueCompletions()
{
    // seen is keyed on the long name, so an option that several commands share, or that a command
    // shares with the common list, gets a single case branch, and the first one met decides its
    // completion.
    QSet<QString> seen;
    QString text;
    QList<Option> all = commonOptions();
    for (const CommandSpec &c : commands())
        all += c.options;
    for (const Option &o : all) {
        // The last name is the long form when both forms exist: quiet for {q, quiet}.
        const QString name = QStringLiteral("--") + o.names.last();
        if (o.valueName.isEmpty() || o.hidden || seen.contains(name))
            continue;
        seen.insert(name);
        QString action;
        // A value name containing | lists the choices: 玩家|上庄 becomes compgen -W "玩家 上庄". 文件
        // completes files, 目录 completes folders, and any other value name gets an empty reply, so
        // bash offers no files for a free value.
        if (o.valueName.contains(QLatin1Char('|')))
            action = QStringLiteral("COMPREPLY=($(compgen -W \"") +
                o.valueName.split(QLatin1Char('|')).join(QLatin1Char(' ')) + QStringLiteral("\" -- \"$cur\"))");
        else if (o.valueName == QStringLiteral("文件"))
            action = QStringLiteral("_filedir");
        else if (o.valueName == QStringLiteral("目录"))
            action = QStringLiteral("_filedir -d");
        else
            action = QStringLiteral("COMPREPLY=()");
        // Each line becomes a branch of "case $prev in" in the script, so completing right after a
        // value option such as --data-dir runs its action and returns before any command
        // completion.
        text += QStringLiteral("    ") + name + QStringLiteral(") ") + action + QStringLiteral("; return ;;\n");
    }
    return text;
}

} // namespace

QString manPage()
{
    const QString version = QCoreApplication::applicationVersion();
    // The date field of .TH is left empty. The version is read from the application object, so
    // that object must exist before this is called.
    QString page = QStringLiteral(".TH LHC\\-CLI 1 \"\" \"lhc-cli ") + version + QStringLiteral("\" \"lhc\"\n");
    page += QStringLiteral(".SH NAME\nlhc\\-cli \\- lhc 的命令行：脚本、网络接收服务和检查\n");
    page += QStringLiteral(
        ".SH SYNOPSIS\n.B lhc\\-cli\n[通用选项] 命令 [参数和选项]\n.br\n.B lhc\\-cli help\n[命令]\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + preformatted(programHelp());
    page += QStringLiteral(".SH COMMANDS\n");
    // Each command gets an .SS heading, in name order, holding its full help text, the same text
    // that help and --help print.
    for (const QString &name : sortedNames()) {
        page += QStringLiteral(".SS \"") + roff(name) + QStringLiteral("\"\n");
        // The name was just taken from commands(), so the lookup is expected to find it; the
        // result is dereferenced without a check.
        page += preformatted(commandHelp(*findCommand(name)));
    }
    page += QStringLiteral(".SH ENVIRONMENT\n") +
        preformatted(QStringLiteral("LHC_DATA_DIR   没有 --data-dir 时的数据文件夹\n"
                                    "PGPASSWORD     PostgreSQL 数据库的密码（也可以用 ~/.pgpass）\n"
                                    "PGPASSFILE     另一个 .pgpass 文件"));
    page += QStringLiteral(".SH FILES\n") +
        preformatted(QStringLiteral("数据文件夹/Config.ini   设置\n"
                                    "数据文件夹/lhc.db       SQLite 数据库\n"
                                    "数据文件夹/Czjl.Log     操作记录（每行：日期时间、站点、操作员、内容）\n"
                                    "数据文件夹/lhc.log      程序记录：网络连接、登录、拒绝、数据库错误，按大小轮换"));
    page += QStringLiteral(".SH \"EXIT STATUS\"\n") + preformatted(QStringLiteral("0 成功；1 运行失败；2 用法错误。"));
    page += QStringLiteral(".SH \"SEE ALSO\"\n.BR lhc (1)\n");
    return page;
}

// Command names that contain a space form families. The script first offers the first words, then
// the second words of the chosen family, and only after that the options of the whole command.
QString bashCompletion()
{
    QStringList firstWords{QStringLiteral("help")};
    QString families;
    QString commandOptions;
    for (const QString &name : sortedNames()) {
        const CommandSpec &spec = *findCommand(name);
        // The first word of a name that may have two words: for a name "x y" this is x, and it
        // enters the first-word list only once.
        const QString first = name.section(QLatin1Char(' '), 0, 0);
        if (!firstWords.contains(first))
            firstWords << first;
        QList<Option> options = spec.options;
        // Each command is also offered the common options, with --json only for a command that
        // prints data, which matches what commandHelp lists for it.
        for (const Option &o : commonOptions())
            if (spec.printsData || o.names.last() != QStringLiteral("json"))
                options << o;
        commandOptions += QStringLiteral("    \"") + name + QStringLiteral("\") opts=\"") + optionNames(options) +
            QStringLiteral("\" ;;\n");
    }
    // For each first word, this gathers the second words of its family. A first word that is a
    // whole one-word command gets no branch, so its subs stay empty and its options complete
    // directly.
    for (const QString &first : firstWords) {
        QStringList subs;
        for (const QString &name : sortedNames())
            if (name.startsWith(first + QLatin1Char(' ')))
                subs << name.section(QLatin1Char(' '), 1);
        if (!subs.isEmpty())
            families += QStringLiteral("    ") + first + QStringLiteral(") subs=\"") + subs.join(QLatin1Char(' ')) +
                QStringLiteral("\" ;;\n");
    }
    // When the script collects the typed command words, it skips the word after --data-dir or --db
    // so that their values are not taken for the command. After help it completes only command
    // names and never options.
    QString script = QStringLiteral(R"(# bash completion for lhc-cli, made from its commands (lhc-cli --bash-completion)
_lhc_cli()
{
    local cur prev words cword
    _init_completion || return
    case $prev in
@VALUES@    esac
    local -a given=()
    local i helping=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --data-dir | --db) ((i++)) ;;
        -*) ;;
        *) given+=("${words[i]}") ;;
        esac
    done
    if [[ ${given[0]} == help ]]; then
        helping=1
        given=("${given[@]:1}")
    fi
    if ((${#given[@]} == 0)); then
        if [[ $cur == -* && -z $helping ]]; then
            COMPREPLY=($(compgen -W "@COMMON@ --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "@FIRST@" -- "$cur"))
        fi
        return
    fi
    local command=${given[0]} subs="" opts=""
    case $command in
@FAMILIES@    esac
    if [[ -n $subs ]]; then
        if ((${#given[@]} == 1)); then
            COMPREPLY=($(compgen -W "$subs" -- "$cur"))
            return
        fi
        command="${given[0]} ${given[1]}"
    fi
    [[ -n $helping ]] && return
    case $command in
@OPTIONS@    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _lhc_cli lhc-cli
)");
    // The placeholders are filled once the raw string is complete. Every generated line ends in a
    // newline, so each piece sits ahead of the esac that follows it.
    script.replace(QStringLiteral("@VALUES@"), valueCompletions());
    script.replace(QStringLiteral("@COMMON@"), optionNames(commonOptions()));
    script.replace(QStringLiteral("@FIRST@"), firstWords.join(QLatin1Char(' ')));
    script.replace(QStringLiteral("@FAMILIES@"), families);
    script.replace(QStringLiteral("@OPTIONS@"), commandOptions);
    return script;
}

} // namespace lhc::cli
