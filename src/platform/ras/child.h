// Running a helper program of the dial-up service: no shell, a bounded time,
// cancellable, its output collected.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace ras::detail {

struct ChildResult {
  bool started = false;
  bool timed_out = false;
  bool cancelled = false;
  int exit_status = -1;  // the exit code; 128 + signal for a signal
  std::string output;    // standard output and error, at most 64 KiB
};

struct ChildRequest {
  std::vector<std::string> argv;          // argv[0] looked up in PATH
  std::optional<std::string> secret;      // readable by the child as /dev/fd/3
  std::string input;                      // its standard input
  bool c_locale = false;                  // LC_ALL=C: messages in English
  int timeout_ms = 10000;
  const std::atomic<bool>* cancel = nullptr;
};

ChildResult RunChild(const ChildRequest& request);

}  // namespace ras::detail
