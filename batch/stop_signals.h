// SIGINT and SIGTERM as a request to stop: the worker threads never see them (their
// calls are never interrupted, so a drawing under way finishes as it would), the main
// thread notes them and stops handing out folders.
#pragma once

namespace quelb::batch {

// Installs the handlers and blocks both signals on the calling thread; the threads it
// starts afterwards inherit the block.
void HoldStopSignals();
// Unblocks them on the calling thread (the main one, once the workers run). A wait
// for input there is then interrupted by them.
void ReceiveStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
// "SIGINT" or "SIGTERM".
const char* StopSignalName(int signal);

}  // namespace quelb::batch
