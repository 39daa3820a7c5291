#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

namespace lhc::test {

// Saves a picture of a widget as `fileName`.png into the build folder, beside the test program,
// and returns its path.
inline QString saveScreenshot(QWidget *w, const QString &fileName)
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName + QStringLiteral(".png");
    EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
    return path;
}

} // namespace lhc::test
