// The start-up tests' child: the program started with its standard streams on
// pipes, its output read line by line with time limits, automation requests
// and answers, its exit awaited or forced; the sandbox of its files.
#include "startup_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace startuptest {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as a wait without end.
int LeftMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

Child::Child(const std::vector<std::string>& args, bool with_input) {
  int out_pipe[2], in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0) return;
  if (with_input && pipe(in_pipe) != 0) return;
  std::string binary = CORVANE_BINARY;
  // execv wants writable strings, so argv points into this copy, which has to live until the call.
  // It is all built before fork, leaving the child little to do before execv.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    int input = with_input ? in_pipe[0] : open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out_pipe[1], 1);
    if (!with_input) dup2(out_pipe[1], 2);  // with a channel, stdout carries only its lines
    // The child drops the pipe ends it does not use. If it kept the writing end of its own input,
    // it would never see that input end.
    close(out_pipe[0]);
    if (with_input) close(in_pipe[1]);
    execv(binary.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffers inherited from the
    // test process, and Wait then reports 127.
    _exit(127);
  }
  // While the parent held this end open, read would never report the end of the child's output.
  close(out_pipe[1]);
  out_ = out_pipe[0];
  if (with_input) {
    close(in_pipe[0]);
    in_ = in_pipe[1];
  }
}

Child::~Child() {
  if (pid_ > 0) Kill();
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

// Returns all text gathered so far, whether or not every wanted string was found, so the caller
// has to check. The strings may come in any order; with none wanted it reads until the timeout or
// the end of the output.
std::string Child::ReadUntil(const std::vector<std::string>& wanted, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    bool all = !wanted.empty();
    for (const std::string& w : wanted) all = all && pending_.find(w) != std::string::npos;
    if (all || LeftMs(deadline) == 0) return pending_;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, LeftMs(deadline)) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return pending_;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

// Bytes after the newline wait for the next call: "ab\ncd" returns "ab" and keeps "cd". A last
// piece without a newline is never returned.
std::optional<std::string> Child::ReadLine(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    // Tested after the buffer, so a line already received is returned even when no time is left.
    if (LeftMs(deadline) == 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, LeftMs(deadline)) <= 0) continue;
    char buf[65536];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

void Child::Send(const std::string& line) {
  std::string data = line + "\n";
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // write may accept only part of the data, so the loop continues from where it stopped.
    ssize_t n = write(in_, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// The deadline covers the whole call, however many events come first. Lines that are not JSON are
// skipped, log texts are stored in order, and the first value without an "event" field is the
// answer.
std::optional<ui::json::Value> Child::Answer(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::optional<std::string> line = ReadLine(LeftMs(deadline));
    if (!line) return std::nullopt;
    std::string error;
    std::optional<ui::json::Value> v = ui::json::Parse(*line, error);
    if (!v) continue;
    const ui::json::Value* event = v->Get("event");
    if (event == nullptr) return v;
    if (event->text == "log") {
      if (const ui::json::Value* text = v->Get("text")) log_lines_.push_back(text->text);
    }
  }
}

void Child::CloseInput() {
  if (in_ >= 0) close(in_);
  // Keeps the destructor from closing the same descriptor again.
  in_ = -1;
}

// Returns the exit code, or the negated signal number (-9 after SIGKILL). -1000 means there was no
// child to wait for, or that it ran out of time and was killed.
int Child::Wait(int timeout_ms) {
  if (pid_ <= 0) return -1000;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    // Keep reading so a full pipe never blocks the child; events are kept.
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[65536];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
    }
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (LeftMs(deadline) == 0) {
      Kill();
      return -1000;
    }
  }
  // The child has been reaped and the system may reuse its id, so Kill must not signal it any
  // more.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void Child::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // SIGKILL cannot be ignored, so this wait ends, and it keeps a zombie process from staying
  // behind.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

Sandbox::Sandbox() {
  // mkdtemp writes the final name over the X characters, so this must be an array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/corvane-startup-XXXXXX";
  if (mkdtemp(tmpl) != nullptr) dir = tmpl;
  root = dir / "device";
  // Only the path is set. A test that wants a registry file writes it before starting the program.
  registry = dir / "registry.reg";
  std::filesystem::create_directories(root);
}

Sandbox::~Sandbox() {
  // With an error code, remove_all reports a failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::vector<std::string> Sandbox::Args(std::vector<std::string> more) const {
  std::vector<std::string> args = {"--headless", "--root=" + root.string(), "--registry=" + registry.string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

}  // namespace startuptest
