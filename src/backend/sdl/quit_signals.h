// SIGINT and SIGTERM as a request to quit, for the loops that poll no window
// events (a window's loop gets them from SDL as a close request).
#pragma once

namespace velmor {

// While one exists, SIGINT and SIGTERM only raise a flag that the loop reads;
// the handlers in place before are restored when it goes.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    bool received() const;
};

}  // namespace velmor
