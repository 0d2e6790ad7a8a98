// Help and the viewer that cannot be started are told in the log, with what to
// install, and the exclamation sound plays.
#pragma once

#include <string>

#include "platform/process/process.h"

// The log line for a failed start.
std::wstring StartFailureText(const process::StartFailure& failure);
// Installs the reporter (lines are logged on the user-interface thread);
// RemoveStartFailureReporter before the kernel goes.
void InstallStartFailureReporter();
void RemoveStartFailureReporter();
