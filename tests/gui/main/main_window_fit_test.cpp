#include "MainWindowFixture.h"

#include "ClippedTexts.h"

#include "entry/Posting.h"
#include "entry/PrepareOrder.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace lhc;

namespace {

// The largest amount one entry takes, with the default one decimal (rounded to a whole number
// it stays within the entry limit).
constexpr double kLargest = 9999999.4;

// The filler of the status bar shows what room is left; every other text shows whole.
const QStringList kMayShorten = {QStringLiteral("RzStatusPane1")};

void post(const QString &type, const QString &method, const QString &item, double amount)
{
    TXzRec order;
    order.KhName = kDefaultClient;
    order.XzType = type;
    order.XzMethod = method;
    order.XzItem = item;
    order.XzJe = order.XzZe = amount;
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
}

// One client with the largest figures the views can show at once: number 01 at the largest
// amount and every other number at its negative (so the totals and 01's loss are as large as
// they get), and bundle and any-position lines of the largest negative amount.
void fillWithTheLargestFigures()
{
    post(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), kLargest);
    for (int n = 2; n <= 49; ++n)
        post(QStringLiteral("散码"), QStringLiteral("每注"), QString::asprintf("%02d", n), -kLargest);
    for (const char *sign : {"鼠", "牛", "虎"}) {
        post(QStringLiteral("包特"), QStringLiteral("一肖"), QString::fromUtf8(sign), -kLargest);
        post(QStringLiteral("特平|平特一肖"), QStringLiteral("每注"), QString::fromUtf8(sign), -kLargest);
    }
}

class MainWindowFitTest : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        // Bundle shares stay out of the keep figures, which then stay within the entry limit.
        Settings::instance().set(Key::TRBT, false);
        fillWithTheLargestFigures();
    }
    void TearDown() override
    {
        close();
        Settings::instance().set(Key::AUTOFS, false);
        test::SqliteTest::TearDown();
    }
    void openAt(const QSize &size, bool scaledFonts)
    {
        Settings::instance().set(Key::AUTOFS, scaledFonts);
        open();
        window->resize(size);
        QApplication::processEvents();
    }
    void click(const QString &name) { find<QAbstractButton>(name)->click(); }

    // Every client tab with its summary tab, in every view and summary mode.
    QStringList clippedInEveryView()
    {
        QStringList clipped, seen;
        auto collect = [&](const QString &state) {
            QApplication::processEvents();
            for (const QString &c : test::clippedTexts(window.get(), kMayShorten))
                if (!seen.contains(c)) {
                    seen << c;
                    clipped << c + QStringLiteral(" (") + state + QLatin1Char(')');
                }
        };
        auto *clientTabs = find<QTabWidget>(QStringLiteral("RzPageWJ"));
        for (const char *view : {"RdbCmHz", "RdbWjHz", "RdbSzHz"}) {
            clientTabs->setCurrentIndex(0);
            click(QString::fromLatin1(view));
            collect(QString::fromLatin1(view));
        }
        click(QStringLiteral("RdbCmHz"));
        for (int page : {1, 2}) {
            clientTabs->setCurrentIndex(page);
            const QString modes = page == 1 ? QStringLiteral("RdgBtHzfs") : QStringLiteral("RdgPmHzfs");
            for (QRadioButton *mode : find<QWidget>(modes)->findChildren<QRadioButton *>()) {
                mode->click();
                collect(clientTabs->tabText(page) + QLatin1Char(' ') + mode->text());
            }
        }
        clientTabs->setCurrentIndex(0);
        QApplication::processEvents();
        return clipped;
    }
    void screenshot(const QString &name)
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window_") + name + QStringLiteral(".png");
        ASSERT_TRUE(window->grab().save(path)) << path.toStdString();
    }
};

TEST_F(MainWindowFitTest, LargestFiguresShowWholeAtTheSmallestSize)
{
    openAt(QSize(1016, 742), false);
    // The longest status a network dealer's login leaves.
    find<QLabel>(QStringLiteral("RSPName"))->setText(QStringLiteral("客户：上家    可用余额：9999999"));
    EXPECT_EQ(window->size(), QSize(1016, 742)) << "the figures fit without widening the window";
    EXPECT_LE(window->minimumSizeHint().width(), 1016);
    EXPECT_EQ(text(QStringLiteral("EtSm02")), QStringLiteral("-9999999.4"));
    EXPECT_EQ(text(QStringLiteral("leSmHz02")), QStringLiteral("-9999999.4"));
    const QStringList clipped = clippedInEveryView();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    screenshot(QStringLiteral("largest_figures_1016x742"));
    // The bundle pages: every column in view without a sideways scroll bar.
    find<QTabWidget>(QStringLiteral("RzPageWJ"))->setCurrentIndex(1);
    find<QWidget>(QStringLiteral("RdgBtHzfs"))->findChildren<QRadioButton *>().first()->click();
    QApplication::processEvents();
    screenshot(QStringLiteral("largest_bundles_1016x742"));
}

TEST_F(MainWindowFitTest, LargestFiguresShowWholeWithFontsFollowingTheWindow)
{
    for (const QSize size : {QSize(1016, 742), QSize(1280, 800), QSize(1920, 1080)}) {
        openAt(size, true);
        EXPECT_EQ(window->size(), size);
        const QStringList clipped = clippedInEveryView();
        EXPECT_TRUE(clipped.isEmpty()) << size.width() << ": " << clipped.join(QStringLiteral(", ")).toStdString();
        if (size.width() == 1920)
            screenshot(QStringLiteral("largest_figures_1920x1080_scaled_fonts"));
        close();
    }
}

TEST_F(MainWindowFitTest, LargestFiguresAtFullHd)
{
    openAt(QSize(1920, 1080), false);
    const QStringList clipped = clippedInEveryView();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    screenshot(QStringLiteral("largest_figures_1920x1080"));
}

} // namespace
