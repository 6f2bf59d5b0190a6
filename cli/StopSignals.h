#pragma once
// The companion's stop signals: Ctrl-C, SIGTERM and SIGHUP ask the job to
// stop after the file in hand, which is finished or discarded, never cut off;
// the request is told at once. A second one stops at once: the file in hand,
// and what waits to be written, is discarded (the files stay as they were).
#include <atomic>

// Installs the handlers; the companion does so before it runs a command.
void InstallStopSignals();
// The flag they set: the job's stop request.
const std::atomic<bool>* StopFlag();
// `status`, or 128 + the signal's number once a stop signal came (130, 143).
int StatusAfterStop(int status);
