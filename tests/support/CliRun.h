#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <ostream>

// gtest prints QString values as text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace lhc::test {

// One run of lhc-cli (the program in LHC_CLI): its exit code and both output streams.
struct CliRun {
    int code = -1; // -1 when it did not finish in time or crashed
    QString out;
    QString err;
};

// Runs lhc-cli with "--data-dir DIR" (none when `dataDir` is empty) before `args`; `input` is its
// standard input, which is closed afterwards, so it never sees a terminal.
CliRun runCli(const QString &dataDir, const QStringList &args, const QByteArray &input = {},
              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

} // namespace lhc::test
