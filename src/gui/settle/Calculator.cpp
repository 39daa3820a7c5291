/*
 * Looks on the search path for the first calculator program from a fixed list and starts it
 * detached. The operator is told when none is found or it fails to start.
 */
#include "settle/Calculator.h"

#include "app/MsgBox.h"

#include <QProcess>
#include <QStandardPaths>

namespace lhc {

QString calculatorProgram()
{
    // The list order is the order of preference; the first program found wins.
    for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void startCalculator()
{
    const QString program = calculatorProgram();
    // A failed start gets the same message as a missing program.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        showInfo(QStringLiteral("没有找到计算器程序。请先安装一个计算器（例如 gnome-calculator 或 kcalc）。"));
}

} // namespace lhc
