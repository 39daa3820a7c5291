/*
 * Folds reload requests with one single-shot timer. A request while the timer runs only sets
 * m_pending. When the timer ends with something pending, it reloads once more and restarts the
 * timer.
 */
#include "exposure/RefreshThrottle.h"

namespace lhc {

RefreshThrottle::RefreshThrottle(int intervalMs, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RefreshThrottle::intervalEnded);
}

void RefreshThrottle::request()
{
    if (m_timer.isActive()) {
        m_pending = true;
        return;
    }
    m_timer.start();
    Q_EMIT reload();
}

void RefreshThrottle::intervalEnded()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_timer.start();
    Q_EMIT reload();
}

} // namespace lhc
