/*
 * Converts window places to and from the five-field text kept in the settings file, fits a frame
 * onto a screen, and reads or writes one WINDOWS/<name> entry in the file Settings is bound to.
 * Reading and writing both take the path from Settings::instance(), so Settings::open must run
 * first; with no path they give none or false. Damaged text parses as none, and reopeningPlace
 * then decides whether a parsed place still lands on a screen.
 */
#include "app/WindowPlaces.h"

#include "app/PrivateFiles.h"
#include "app/Settings.h"

#include <QSettings>
#include <QStringList>

namespace lhc {

namespace {

QString keyOf(const QString &window)
{
    return QStringLiteral("WINDOWS/") + window;
}

// No screen reaches this far; a larger figure is a damaged entry.
constexpr int kFarthest = 100000;

} // namespace

QString windowPlaceText(const WindowPlace &place)
{
    const QRect &r = place.rect;
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(place.maximized ? 1 : 0);
}

std::optional<WindowPlace> parseWindowPlace(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        // Each field is trimmed first, so "10, 20, 800, 600, 1" parses; one non-integer or a
        // figure beyond ±100000 refuses the whole text.
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < -kFarthest || v[i] > kFarthest)
            return std::nullopt;
    }
    // Width and height must be positive and the last field exactly 0 or 1, so "0,0,0,600,1" and
    // "0,0,800,600,2" are no place.
    if (v[2] <= 0 || v[3] <= 0 || (v[4] != 0 && v[4] != 1))
        return std::nullopt;
    return WindowPlace{QRect(v[0], v[1], v[2], v[3]), v[4] == 1};
}

QRect placedWithin(const QRect &frame, const QRect &available)
{
    // Capping the size first lets the moves below always fit the frame. Example: a 2000-wide frame
    // at x=-50 on an area 0-1919 becomes 1920 wide, moves right to end at 1919, which puts its
    // left at 0.
    QRect r(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

std::optional<QRect> reopeningPlace(const QRect &place, const QMargins &frame, const QList<QRect> &screens)
{
    // Margins are added so the test and the fit use the whole window with its title bar, then
    // removed so the result is a client rectangle like the input; the first screen in the list
    // holding the centre wins.
    const QRect outer = place.marginsAdded(frame);
    for (const QRect &screen : screens)
        if (screen.contains(outer.center()))
            return placedWithin(outer, screen).marginsRemoved(frame);
    return std::nullopt;
}

std::optional<WindowPlace> storedWindowPlace(const QString &window)
{
    const QString path = Settings::instance().filePath();
    if (path.isEmpty() || window.isEmpty())
        return std::nullopt;
    const QSettings file(path, QSettings::IniFormat);
    // Written by hand without quotes, the entry reads as a list of its parts.
    const QVariant value = file.value(keyOf(window));
    const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                  : value.toString();
    return parseWindowPlace(text);
}

bool storeWindowPlace(const QString &window, const WindowPlace &place)
{
    const QString path = Settings::instance().filePath();
    if (path.isEmpty() || window.isEmpty() || !place.rect.isValid())
        return false;
    createOwnerOnlyFile(path);
    QSettings file(path, QSettings::IniFormat);
    file.setValue(keyOf(window), windowPlaceText(place));
    // sync writes now, so status reports the outcome of this write.
    file.sync();
    makeOwnerOnly(path);
    return file.status() == QSettings::NoError;
}

} // namespace lhc
