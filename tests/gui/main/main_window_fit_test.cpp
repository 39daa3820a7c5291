#include "MainWindowFixture.h"

#include "ClippedTexts.h"

#include "app/WindowFit.h"

#include "entry/Posting.h"
#include "entry/PrepareOrder.h"

#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <iostream>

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
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window_") + name +
            QStringLiteral(".png");
        ASSERT_TRUE(window->grab().save(path)) << path.toStdString();
    }
};

std::string rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The screen the test runs on, as a desktop's settings name it: "1366x768", "1920x1080_150pct".
QString screenText()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const QSize pixels = s->geometry().size() * s->devicePixelRatio();
    QString text = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
    if (s->devicePixelRatio() != 1.0)
        text += QStringLiteral("_%1pct").arg(qRound(s->devicePixelRatio() * 100));
    return text;
}

// The window as the program opens it on the screen the tests run on (1920 x 1080 unless
// LHC_TEST_SCREEN says otherwise; the test command also runs it at 1016 x 742, 1366 x 768 and
// 1920 x 1080 at 150 %): whole with its title bar and borders, the status bar in view, every
// figure whole.
TEST_F(MainWindowFitTest, OpensWholeOnItsScreenWithTitleBarAndStatusBar)
{
    open();
    find<QLabel>(QStringLiteral("RSPName"))->setText(QStringLiteral("客户：上家    可用余额：9999999"));
    QApplication::processEvents();
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->geometry().marginsAdded(frameMarginsOf(window.get()));
    EXPECT_TRUE(available.contains(frame)) << rectText(frame) << " on " << rectText(available);
    for (const char *name : {"RSPopr", "RSPName", "RzStatusPane4", "RzStatusPane5", "RzBitBtn3", "RzEditKjsr"}) {
        auto *w = find<QWidget>(QString::fromLatin1(name));
        const QRect at(w->mapTo(window.get(), QPoint()), w->size());
        EXPECT_TRUE(w->isVisible() && window->rect().contains(at)) << name << " at " << rectText(at);
    }
    // Nothing is squeezed below the size its contents need.
    const QSize needed = window->minimumSizeHint();
    EXPECT_TRUE(needed.width() <= window->width() && needed.height() <= window->height())
        << "needs " << needed.width() << "x" << needed.height() << ", has " << rectText(window->geometry());
    const QStringList clipped = clippedInEveryView();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    screenshot(QStringLiteral("on_screen_") + screenText());
    std::cout << "main window on " << screenText().toStdString() << ": " << rectText(frame) << " with its frame, "
              << rectText(window->geometry()) << " inside, needs " << needed.width() << "x" << needed.height()
              << std::endl;
}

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
