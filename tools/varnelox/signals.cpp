/*
 * Turns SIGINT and SIGTERM from signals that end the process into events read from a descriptor,
 * which a command's loop can wait on beside its other descriptors.
 */
#include "tools/varnelox/signals.h"

#include <signal.h>
#include <sys/signalfd.h>

namespace varnelox::cli {

int TerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // signalfd does not block the signals itself: unless they are blocked first, their default
    // action would still end the process.
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
    // The -1 asks for a new descriptor, which the caller must close; SFD_CLOEXEC keeps it out of
    // programs started with exec.
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

}  // namespace varnelox::cli
