#pragma once

// The set-up of the desktop program's benchmarks: a throw-away data folder with the program's
// database open, no sound, no number pad, the host operator, and message boxes answered "No".

#include "BenchDatabase.h"

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "main/MainWindow.h"
#include "store/Connect.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

inline bool openGuiBench(const QTemporaryDir &dir)
{
    QString message;
    if (!lhc::initDataDir(dir.path(), &message) || !lhc::ConnectDb(lhc::LoginType::Local, QString(), &message)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(message));
        return false;
    }
    lhc::Settings::instance().set(lhc::Key::PLAYAUDIO, false);
    lhc::Settings::instance().set(lhc::Key::KEYBOARD, false);
    lhc::runtime().operatorName = lhc::kHostOperator;
    lhc::setMsgBoxHandler([](const lhc::MsgBoxCall &call) {
        std::fprintf(stderr, "message: %s\n", qPrintable(call.text));
        return QMessageBox::No;
    });
    return true;
}

// Windows kept for the run. They are destroyed by runGuiBenchmarks while the application object
// still exists: a window left to a static's destructor outlives QApplication and crashes the exit.
inline std::vector<std::unique_ptr<QWidget>> &benchWindows()
{
    static std::vector<std::unique_ptr<QWidget>> windows;
    return windows;
}

template <class W> W *keepForTheRun(std::unique_ptr<W> window)
{
    W *kept = window.get();
    benchWindows().push_back(std::move(window));
    return kept;
}

// Runs the benchmarks, then closes the windows kept for the run; non-zero when one failed.
inline int runGuiBenchmarks(int &argc, char **argv)
{
    const int status = runBenchmarks(argc, argv);
    while (!benchWindows().empty())
        benchWindows().pop_back();
    return status;
}

// The main window, made and shown on first use and kept for the run.
inline lhc::MainWindow &benchMainWindow()
{
    static lhc::MainWindow *window = nullptr;
    if (!window) {
        window = keepForTheRun(std::make_unique<lhc::MainWindow>());
        window->setConfirmClose(false);
        window->show();
        QApplication::processEvents();
    }
    return *window;
}
