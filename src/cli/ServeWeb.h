#pragma once

#include "CommandParser.h"

#include "net/ChangeFeed.h"
#include "web/WebServer.h"

namespace lhc::cli {

// The owner's web view beside `serve`: where it listens, and every change notice it follows (this
// process's commits; other stations' through the shared database and the LAN).
class ServeWeb {
public:
    ~ServeWeb();

    // Starts it when --web-port is given or WEBPORT names a port. False when it was asked for and
    // cannot start; then `*exitCode` is set.
    bool start(Invocation &inv, int *exitCode);
    void stop();

private:
    WebServer m_server;
    ChangeFeed m_notices;
    bool m_running = false;
};

} // namespace lhc::cli
