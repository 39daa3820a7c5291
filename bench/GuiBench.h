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

// The main window, made and shown on first use and kept for the run.
inline lhc::MainWindow &benchMainWindow()
{
    static std::unique_ptr<lhc::MainWindow> window;
    if (!window) {
        window = std::make_unique<lhc::MainWindow>();
        window->setConfirmClose(false);
        window->show();
        QApplication::processEvents();
    }
    return *window;
}
