#pragma once

// The drawing half of lhc-cli, loaded at run time from the lhc-cli-pictures module that the desktop
// package installs, so that the command line itself needs no graphics libraries.

#include "settle/trend/TrendStats.h"

#include <QCoreApplication>
#include <QSize>
#include <QStringList>
#include <QtPlugin>

#include <memory>

namespace lhc::cli {

class PicturesModule {
public:
    virtual ~PicturesModule() = default;

    // A GUI application on the offscreen platform: fonts and charts need one, a display is not needed.
    virtual std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv) = 0;

    // Writes the statement's lines as a PDF file. False with the message.
    virtual bool writeStatementPdf(const QStringList &lines, const QString &title, const QString &path,
                                   QString *message) = 0;

    // Write the chart as an SVG file and return its title; empty with the message on failure.
    virtual QString writeMissPlot(const MissSeries &series, const QString &item, const QString &path, const QSize &size,
                                  QString *message) = 0;
    virtual QString writeHitCountPlot(const QList<HitCount> &counts, const QString &viewName, const QString &path,
                                      const QSize &size, QString *message) = 0;
};

} // namespace lhc::cli

#define LhcCliPicturesModule_iid "org.lhc.cli.PicturesModule/1"
Q_DECLARE_INTERFACE(lhc::cli::PicturesModule, LhcCliPicturesModule_iid)
