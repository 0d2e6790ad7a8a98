// The keep-alive: while connected and idle, a NOOP every KeepAlive seconds keeps
// servers and firewalls from dropping the session, and a connection that was
// dropped is noticed and shown as not connected.
#pragma once

#include "resources/ids.h"

// The idle check (kKeepAliveTimerId of the main window) runs once a second
// while connected.
constexpr unsigned kKeepAliveTickMs = 1000;

// Starts or stops the idle check with the connected state (any thread).
void KeepAliveConnectionShown(bool is_connected);
// The main window's WM_TIMER handler for kKeepAliveTimerId (user-interface thread): after
// KeepAlive seconds without a command, runs the NOOP as a short remote operation
// on the worker; never waits on the server itself.
void KeepAliveTick();
// The worker body of one NOOP: a closed or silent connection ends the session.
void KeepAliveWorker();
