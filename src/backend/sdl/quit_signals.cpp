/*
 * Turns SIGINT and SIGTERM into one shared flag, which the constructor clears before installing
 * the handler and received() polls.
 */
#include "backend/sdl/quit_signals.h"

#include <csignal>

namespace velmor {

namespace {
// A handler can interrupt the program anywhere, so it only stores to this type, as the language
// permits.
volatile std::sig_atomic_t quitSignal = 0;
struct sigaction previousInt, previousTerm;

extern "C" void onQuitSignal(int signal) { quitSignal = signal; }
}  // namespace

QuitSignals::QuitSignals() {
    quitSignal = 0;
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

bool QuitSignals::received() const { return quitSignal != 0; }

}  // namespace velmor
