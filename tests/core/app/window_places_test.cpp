/*
 * The window-place tests cover places kept in Config.ini through the shared Settings instance.
 * storeWindowPlace and storedWindowPlace write and read one entry per window name; a damaged entry
 * reads as no place. reopeningPlace takes a kept rectangle, the window frame margins and the
 * current screens, and returns a rectangle that fits whole on the screen that holds it, or
 * nothing.
 */
#include "app/Settings.h"
#include "app/WindowPlaces.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// A usual title bar and borders.
const QMargins kFrame(4, 30, 4, 4);

// Prints an optional rectangle as "x,y wxh" or "none", so a failed comparison shows readable
// values.
QString text(const std::optional<QRect> &r)
{
    if (!r)
        return QStringLiteral("none");
    return QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

} // namespace

TEST(WindowPlaces, KeptBesideTheOtherSettingsAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    Settings &s = Settings::instance();
    s.open(path);
    // Before anything is stored, a window has no place.
    EXPECT_FALSE(storedWindowPlace(QStringLiteral("Tfrm_Main")));
    // Settings are written before and after the places to show that neither kind of write drops
    // the other.
    ASSERT_TRUE(s.set(Key::SOFTNAME, QStringLiteral("测试软件")));

    // A negative x is kept as is; the second field is stored and read back with the place.
    const WindowPlace main{QRect(-1200, 40, 1100, 700), false};
    const WindowPlace trend{QRect(10, 20, 800, 600), true};
    ASSERT_TRUE(storeWindowPlace(QStringLiteral("Tfrm_Main"), main));
    ASSERT_TRUE(storeWindowPlace(QStringLiteral("Tfrm_Zst"), trend));
    ASSERT_TRUE(s.set(Key::PORT, 3000));

    s.open(path);
    EXPECT_EQ(storedWindowPlace(QStringLiteral("Tfrm_Main")), main);
    EXPECT_EQ(storedWindowPlace(QStringLiteral("Tfrm_Zst")), trend);
    EXPECT_EQ(s.text(Key::SOFTNAME), QStringLiteral("测试软件"));
    EXPECT_EQ(s.integer(Key::PORT), 3000);
    // The places' section must not be reported as bad settings.
    EXPECT_TRUE(s.problems().isEmpty()) << s.problems().join(QLatin1Char('\n')).toStdString();
}

// What an operator or a broken disk may leave in the file: only the well-formed entry is a place.
TEST(WindowPlaces, DamagedEntriesReadAsNone)
{
    struct Case {
        const char *line;
        bool read;
    };
    // Only five integers with a positive width and height and a last field of 0 or 1 are accepted.
    // Quotes and spaces around the numbers are allowed.
    const Case cases[] = {
        {"Tfrm_Main=10,20,1100,700,0", true}, // written by hand, without quotes
        {"Tfrm_Main=\" 10, 20, 1100, 700, 1 \"", true},
        {"Tfrm_Main=", false},
        {"Tfrm_Main=10,20,1100,700", false},
        {"Tfrm_Main=10,20,1100,700,0,5", false},
        {"Tfrm_Main=10,20,wide,700,0", false},
        {"Tfrm_Main=10,20,0,700,0", false},
        {"Tfrm_Main=10,20,1100,-700,0", false},
        {"Tfrm_Main=10,20,1100,700,2", false},
        {"Tfrm_Main=10,20,99999999999,700,0", false},
        {"Tfrm_Main=-2000000,20,1100,700,0", false},
        {"Tfrm_Main=10.5,20,1100,700,0", false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[WINDOWS]\n") + c.line + '\n');
        f.close();
        Settings::instance().open(path);
        EXPECT_EQ(storedWindowPlace(QStringLiteral("Tfrm_Main")).has_value(), c.read) << c.line;
    }
}

// Screens as they are now: a kept place reopens whole on the screen that holds it, or not at all.
TEST(WindowPlaces, ReopensWholeOnAScreenThatIsStillThere)
{
    const QRect laptop(0, 0, 1366, 768);
    const QRect leftMonitor(-1920, 0, 1920, 1080);
    struct Case {
        const char *what;
        QRect place;
        QList<QRect> screens;
        std::optional<QRect> reopens;
    };
    // Past the right edge: 500 + 1016 plus the 4-pixel border exceeds 1366, so x becomes 1366 - 4
    // - 1016 = 346. Too tall: the height shrinks to 768 - 30 - 4 = 734 and x moves to the left
    // border, 4. A place whose screen is gone gives nothing rather than being moved.
    const Case cases[] = {
        {"where it was", QRect(100, 80, 1016, 600), {laptop}, QRect(100, 80, 1016, 600)},
        {"past the right edge: moved in", QRect(500, 80, 1016, 600), {laptop}, QRect(346, 80, 1016, 600)},
        {"title bar above the top: moved down", QRect(100, 10, 1016, 600), {laptop}, QRect(100, 30, 1016, 600)},
        {"taller than the screen: shrunk", QRect(0, 30, 1016, 900), {laptop}, QRect(4, 30, 1016, 734)},
        {"on the monitor at the left",
         QRect(-1800, 100, 1200, 800),
         {laptop, leftMonitor},
         QRect(-1800, 100, 1200, 800)},
        {"that monitor removed", QRect(-1800, 100, 1200, 800), {laptop}, std::nullopt},
        {"far off every screen", QRect(5000, 5000, 800, 600), {laptop, leftMonitor}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(reopeningPlace(c.place, kFrame, c.screens)), text(c.reopens)) << c.what;
}
