// The file dialogs' list in the program's language, also on a system that sets no locale.
#include "app/FileDialog.h"
#include "app/QtTranslations.h"
#include "store/PeriodData.h"

#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace lhc;

TEST(FileDialog, TheFileListNamesFoldersSizesAndDatesInChinese)
{
    // The expected strings are Chinese, so the test only runs when the dialog locale is Chinese;
    // the start-up test expects a C locale to resolve to zh_CN.
    if (standardDialogLocale().language() != QLocale::Chinese)
        GTEST_SKIP() << "this system sets a locale of another language";
    installQtTranslations(); // as the program does at start
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("上月")));
    {
        QFile file(dir.filePath(QStringLiteral("本期数据-20261213.Lqx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5000 bytes / 1024 ≈ 4.88, which the dialog shows as "4.9 kB".
        file.write(QByteArray(5000, 'x'));
    }
    FileDialog dialog(nullptr, QStringLiteral("载入保存过的数据"), dir.path(), kPeriodFileFilter);
    // Forces Qt's own dialog so its "treeView" and model can be found by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(700, 420);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *model = view->model();
    // The file list fills in asynchronously; waits up to 10 s for the folder and the file to both
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }, 10000));

    // Keyed by name so the check does not depend on the order of the rows.
    QHash<QString, QStringList> rows; // name -> size, type, date as shown
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        // Columns 1 to 3, so cells[0] is the size, cells[1] the type and cells[2] the date.
        for (int c = 1; c < 4; ++c)
            cells << model->index(r, c, view->rootIndex()).data().toString();
        rows.insert(model->index(r, 0, view->rootIndex()).data().toString(), cells);
    }
    const QStringList folder = rows.value(QStringLiteral("上月"));
    const QStringList file = rows.value(QStringLiteral("本期数据-20261213.Lqx"));
    ASSERT_EQ(folder.size(), 3);
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(folder[1], QStringLiteral("文件夹"));
    EXPECT_EQ(file[0], QStringLiteral("4.9 kB"));
    EXPECT_EQ(file[1], QStringLiteral("Lqx 文件"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Any Latin letter would mean a month name left in English.
    EXPECT_FALSE(file[2].contains(latin)) << "a month's English name: " << file[2].toStdString();
    // The file was just written, so a date shown year-first begins with the current year.
    EXPECT_TRUE(file[2].startsWith(QString::number(QDate::currentDate().year()))) << file[2].toStdString();

    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                           QStringLiteral("修改日期")}));
    QApplication::processEvents();
    test::saveScreenshot(&dialog, QStringLiteral("file_dialog"));
}
