// SIGINT and SIGTERM for the commands that run until they are interrupted.
#ifndef VARNELOX_TOOLS_VARNELOX_SIGNALS_H
#define VARNELOX_TOOLS_VARNELOX_SIGNALS_H

namespace varnelox::cli {

// SIGINT and SIGTERM as a descriptor that becomes readable when one comes,
// so that a loop ends cleanly between two events. -1 when they cannot be taken.
int TerminationSignals();

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_SIGNALS_H
