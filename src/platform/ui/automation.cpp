// The automation channel's transport: a UNIX socket (one client at a time, the
// same user only) or standard input and output; one JSON object a line.
// Requests are answered in order; events are written between answers.
#include "platform/ui/automation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/ui/automation_requests.h"
#include "platform/ui/automation_state.h"
#include "platform/ui/driver.h"
#include "platform/ui/json.h"
#include "platform/ui/messages.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui::automation {
namespace {

constexpr std::size_t kMaxLine = 1 << 20;
constexpr std::size_t kMaxBacklog = 20000;

struct Channel {
  std::mutex write_mutex;  // whole lines only
  int out_fd = -1;         // the client's socket or standard output
  bool use_stdout = false;
  std::atomic<bool> active{false};
  std::atomic<bool> stopping{false};
  int listen_fd = -1;
  int wake_pipe[2] = {-1, -1};
  std::string path;
  std::thread reader;
  bool ever_connected = false;
  std::deque<std::string> backlog;  // events before the first client
};

Channel& C() {
  static Channel channel;
  return channel;
}

bool WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = fd == STDOUT_FILENO ? ::write(fd, s.data() + done, s.size() - done)
                                          : ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void WriteLine(const std::string& line) {
  auto& c = C();
  std::lock_guard lock(c.write_mutex);
  if (c.out_fd < 0) {
    if (!c.ever_connected && c.active && c.backlog.size() < kMaxBacklog) c.backlog.push_back(line);
    return;
  }
  if (!WriteAll(c.out_fd, line + "\n") && !c.use_stdout) {
    ::shutdown(c.out_fd, SHUT_RDWR);
  }
}

// Waits until fd is readable or the channel stops. False on stop.
bool WaitReadable(int fd) {
  auto& c = C();
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {c.wake_pipe[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || c.stopping || (fds[1].revents & POLLIN)) return false;
    if (fds[0].revents) return true;
  }
}

// Reads request lines from fd until end of input or stop.
void Serve(int fd) {
  std::string buffer;
  bool discarding = false;
  char chunk[4096];
  for (;;) {
    if (!WaitReadable(fd)) return;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (;;) {
      const std::size_t nl = buffer.find('\n', start);
      if (nl == std::string::npos) break;
      std::string line = buffer.substr(start, nl - start);
      start = nl + 1;
      if (discarding) {
        discarding = false;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      WriteLine(HandleLine(line, C().stopping));
    }
    buffer.erase(0, start);
    if (buffer.size() > kMaxLine) {
      buffer.clear();
      if (!discarding) WriteLine(json::Object().Add("error", "request line too long").Str());
      discarding = true;
    }
  }
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

void SocketLoop() {
  auto& c = C();
  for (;;) {
    if (!WaitReadable(c.listen_fd)) return;
    const int fd = ::accept4(c.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (c.stopping) return;
      continue;
    }
    if (!PeerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    // A client that stops reading is dropped after a while instead of holding
    // every thread that writes an event.
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    {
      std::lock_guard lock(c.write_mutex);
      c.out_fd = fd;
      // Events from before the first client are handed to it first.
      if (!c.ever_connected) {
        c.ever_connected = true;
        for (const auto& line : c.backlog) WriteAll(fd, line + "\n");
        c.backlog.clear();
      }
    }
    Serve(fd);
    {
      std::lock_guard lock(c.write_mutex);
      c.out_fd = -1;
    }
    ::close(fd);
    if (c.stopping) return;
  }
}

void StdinLoop() {
  Serve(STDIN_FILENO);
  auto& c = C();
  if (c.stopping) return;
  // The client is gone for good: the program is asked to close, as a user
  // closing its window would.
  c.active = false;
  // Through the loop, so that a main window still being created gets it too.
  // Nobody is left to answer an open message box or prompt: each is cancelled
  // (a box at start-up would otherwise never close), and without a main
  // window yet the loop is asked to quit.
  RunOnUiThread([] {
    for (Hwnd m : ModalWindows()) PostMessage(m, WM_CLOSE, 0, 0);
    if (Hwnd w = WellKnownWindow("main_window"); w != kNoWindow) {
      PostMessage(w, WM_CLOSE, 0, 0);
    } else {
      PostQuitMessage(0);
    }
  });
}

// Binds a UNIX socket at path, refusing to replace anything but a stale socket.
int Listen(const std::string& path, std::string& error) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = "automation socket path is empty or too long: " + path;
    return -1;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "automation path exists and is not a socket: " + path;
      return -1;
    }
    // A socket nobody answers on is left over from an earlier run.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      error = "automation socket is in use: " + path;
      return -1;
    }
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("automation socket: ") + std::strerror(errno);
    return -1;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  const mode_t old = ::umask(0077);  // only this user may connect
  const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 4) != 0) {
    error = "automation socket " + path + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool Start(const std::string& path, std::string& error) {
  auto& c = C();
  if (c.active) return true;
  c.stopping = false;
  if (::pipe2(c.wake_pipe, O_CLOEXEC) != 0) {
    error = "automation: cannot create a pipe";
    return false;
  }
  if (path == "-") {
    // A client that closes our standard output ends the channel, not the
    // program in the middle of a transfer.
    ::signal(SIGPIPE, SIG_IGN);
    c.use_stdout = true;
    c.out_fd = STDOUT_FILENO;
    c.ever_connected = true;
    c.active = true;
    c.reader = std::thread(StdinLoop);
    return true;
  }
  c.listen_fd = Listen(path, error);
  if (c.listen_fd < 0) {
    ::close(c.wake_pipe[0]);
    ::close(c.wake_pipe[1]);
    c.wake_pipe[0] = c.wake_pipe[1] = -1;
    return false;
  }
  c.path = path;
  c.active = true;
  c.reader = std::thread(SocketLoop);
  return true;
}

void Stop() {
  auto& c = C();
  if (c.wake_pipe[1] < 0) return;
  c.stopping = true;
  const char b = 1;
  [[maybe_unused]] auto w = ::write(c.wake_pipe[1], &b, 1);
  if (c.reader.joinable()) c.reader.join();
  c.active = false;
  {
    std::lock_guard lock(c.write_mutex);
    c.out_fd = -1;
    c.backlog.clear();
  }
  if (c.listen_fd >= 0) {
    ::close(c.listen_fd);
    ::unlink(c.path.c_str());
    c.listen_fd = -1;
  }
  ::close(c.wake_pipe[0]);
  ::close(c.wake_pipe[1]);
  c.wake_pipe[0] = c.wake_pipe[1] = -1;
  c.use_stdout = false;
  c.ever_connected = false;
}

bool Active() { return C().active; }
bool UsesStdout() { return C().use_stdout && C().active; }

void LogEvent(std::wstring_view text) {
  if (!C().active) return;
  WriteLine(json::Object().Add("event", "log").Add("text", text).Str());
}

void EchoEvent(std::wstring_view text) {
  if (!C().active) return;
  WriteLine(json::Object().Add("event", "echo").Add("text", text).Str());
}

void WindowEvent(const char* op, Hwnd window) {
  if (!C().active) return;
  json::Object o;
  o.Add("event", "window").Add("op", op).Add("handle", static_cast<unsigned>(window));
  WindowSnapshot s;
  if (std::strcmp(op, "open") == 0 && GetWindowSnapshot(window, s)) {
    o.Add("kind", KindName(s.kind)).Add("title", s.text).Add("template", s.template_name).Add("modal", s.modal);
  }
  WriteLine(o.Str());
}

void BeepEvent(const char* kind) {
  if (!C().active) return;
  WriteLine(json::Object().Add("event", "beep").Add("kind", kind).Str());
}

}  // namespace ui::automation
