/*
 * An application-wide event filter fits each top-level window and dialog to its screen on every
 * show it is not told of by the window system. For a window marked by rememberPlace, the stored
 * place is restored on its first show and kept on each hide. The marks are dynamic properties on
 * the widget: kRemember comes from rememberPlace, and kRestored is set once restore ran. All
 * geometry work adds frameMarginsOf, so the title bar and border stay on screen too.
 */
#include "app/WindowFit.h"

#include "app/WindowPlaces.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace lhc {

namespace {

constexpr char kRemember[] = "lhcRememberPlace";
constexpr char kRestored[] = "lhcPlaceRestored";

// A usual title bar and border, in device-independent pixels.
const QMargins kUsualFrame(4, 30, 4, 4);

// Falls back from the screen under the point to the widget's screen, then the primary screen; fit
// still checks for null.
QScreen *screenOf(const QWidget *w, const QPoint &at)
{
    if (QScreen *s = QGuiApplication::screenAt(at))
        return s;
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}

// A dialog not placed by its opener is centred on its window, as the window system would; placed
// here, it is placed whole.
QRect usualPlace(const QWidget *w, const QMargins &frame)
{
    // The parent's top-level window, so a dialog opened from a child widget is centred on the
    // whole window.
    const QWidget *over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // Frame rectangle: a 400x300 client area with the usual frame gives 408x334.
    QRect outer = w->geometry().marginsAdded(frame);
    if (over && over->isVisible())
        outer.moveCenter(over->frameGeometry().center());
    else
        outer.moveCenter(screenOf(w, QCursor::pos())->availableGeometry().center());
    return outer;
}

void fit(QWidget *w)
{
    const QMargins frame = frameMarginsOf(w);
    // WA_Moved is set once code has positioned the widget; such a place is kept and only
    // corrected.
    const bool placed = w->testAttribute(Qt::WA_Moved);
    const QRect outer = placed ? w->geometry().marginsAdded(frame) : usualPlace(w, frame);
    QScreen *screen = screenOf(w, outer.center());
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize room = available.marginsRemoved(frame).size();
    const QSize minimum = w->minimumSize();
    // Only a minimum larger than the room is lowered: available 1280x1024 less the frame gives a
    // room of 1272x990, so a 1400x600 minimum becomes 1272x600.
    if (minimum.width() > room.width() || minimum.height() > room.height())
        w->setMinimumSize(minimum.boundedTo(room));
    // A maximized or full-screen window keeps its window-system geometry; only its minimum is
    // bounded.
    if (w->isMaximized() || w->isFullScreen())
        return;
    const QRect inner = placedWithin(outer, available).marginsRemoved(frame);
    // An unplaced window is always set, so it takes the centred place even when placedWithin moved
    // nothing.
    if (inner != w->geometry() || !placed)
        w->setGeometry(inner);
}

void restore(QWidget *w)
{
    // Marked first, so restore is not tried again when nothing is stored or the screen is gone.
    w->setProperty(kRestored, true);
    const std::optional<WindowPlace> place = storedWindowPlace(w->objectName());
    if (!place)
        return;
    // An empty result means the stored place does not suit the attached screens, and the window
    // opens as fit places it.
    const std::optional<QRect> rect = reopeningPlace(place->rect, frameMarginsOf(w), availableAreas());
    if (!rect)
        return;
    // The geometry is set before the maximized state, so un-maximizing returns to the stored
    // rectangle.
    w->setGeometry(*rect);
    if (place->maximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void keep(QWidget *w)
{
    // For a maximized window its normal geometry is kept, so it reopens un-maximized to that
    // place; an invalid one falls back to the current geometry.
    const QRect normal = w->isMaximized() && w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    storeWindowPlace(w->objectName(), WindowPlace{normal, w->isMaximized()});
}

class WindowFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        if (!object->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(object);
        const Qt::WindowType type = w->windowType();
        // Only top-level Window and Dialog types are handled; tool windows, popups and tooltips
        // pass untouched.
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog))
            return false;
        // A window's own show and hide, not one the window system reports (minimizing, another desktop).
        if (event->spontaneous())
            return false;
        const bool remembered = w->property(kRemember).toBool();
        if (event->type() == QEvent::Hide) {
            if (remembered)
                keep(w);
            // The filter never consumes an event; it always returns false.
            return false;
        }
        // Restore runs before fit, so a restored place is still corrected to the screen.
        if (remembered && !w->property(kRestored).toBool())
            restore(w);
        fit(w);
        return false;
    }
};

} // namespace

QMargins frameMarginsOf(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QWindow *handle = window->windowHandle();
    // Reported margins are used only while the native window is visible; before the first show
    // they are zero and the floors apply.
    const QMargins told = handle && handle->isVisible() ? handle->frameMargins() : QMargins();
    return QMargins(std::max(told.left(), kUsualFrame.left()), std::max(told.top(), kUsualFrame.top()),
                    std::max(told.right(), kUsualFrame.right()), std::max(told.bottom(), kUsualFrame.bottom()));
}

void keepWindowsOnScreen()
{
    // The static guard stops a second call from adding a second filter; the filter is owned by
    // qApp.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new WindowFitFilter(qApp));
}

void rememberPlace(QWidget *window)
{
    // Only sets the property; the effect comes on the next own show or hide, so it must be called
    // before the first show.
    window->setProperty(kRemember, true);
}

} // namespace lhc
