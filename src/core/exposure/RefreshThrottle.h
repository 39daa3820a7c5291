#pragma once

#include <QObject>
#include <QTimer>

namespace lhc {

// How often the desktop reloads at most for other stations' changes and its server's bookings:
// short enough that a change shows within a fifth of a second, long enough that a busy book
// costs the screen a handful of reloads per second.
inline constexpr int kStationReloadIntervalMs = 100;

// Folds bursts of reload requests (orders booked by the network server, notices of other stations)
// into a few reloads: the first request after a quiet spell reloads at once, the requests that
// follow within the interval become one reload when it ends. A busy server thus costs the screen
// a handful of reloads per second, whatever its order rate.
class RefreshThrottle : public QObject {
    Q_OBJECT
public:
    explicit RefreshThrottle(int intervalMs, QObject *parent = nullptr);

    void request();

Q_SIGNALS:
    void reload();

private:
    void intervalEnded();

    QTimer m_timer;
    bool m_pending = false;
};

} // namespace lhc
