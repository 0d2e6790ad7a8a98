// The program run as a child process for the start-up tests: standard input
// from /dev/null or a pipe, standard output (and error) read by the test, and
// the automation channel on standard input and output ("--automation=-").
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/json.h"

namespace startuptest {

class Child {
 public:
  // with_input: standard input is a pipe the test writes to; otherwise /dev/null.
  Child(const std::vector<std::string>& args, bool with_input);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads standard output until every wanted text appeared, the output ended or
  // timeout_ms passed; returns all output read so far.
  std::string ReadUntil(const std::vector<std::string>& wanted, int timeout_ms);
  // Exit code, or -signal; waits at most timeout_ms, then kills (-1000).
  int Wait(int timeout_ms);
  void Kill();

  // The automation channel. Send writes one request line; Answer reads lines
  // until one that is not an event, collecting the events' log texts.
  void Send(const std::string& line);
  std::optional<ui::json::Value> Answer(int timeout_ms);
  const std::vector<std::string>& log_lines() const { return log_lines_; }
  void CloseInput();

 private:
  std::optional<std::string> ReadLine(int timeout_ms);

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
  std::vector<std::string> log_lines_;
};

// A temporary device root and registry file, removed at the end.
struct Sandbox {
  Sandbox();
  ~Sandbox();
  std::vector<std::string> Args(std::vector<std::string> more) const;
  std::filesystem::path dir, root, registry;
};

}  // namespace startuptest
