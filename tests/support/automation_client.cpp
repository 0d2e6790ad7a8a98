// The end-to-end test client of the automation channel.
#include "automation_client.h"

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Runs the program under test as a child process and drives it over a Unix socket, one JSON text
// per line. Start spawns the child, connects and hands the socket to a reader thread, which sorts
// incoming lines into answers and events. Request and the log and event waits sleep on the
// condition variable until that thread wakes them. The mutex guards the collected lines and the
// closed flag; the process id, descriptor and exit code are used without it.
extern char** environ;

namespace corvane_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

AutomationClient::AutomationClient() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "corvane-e2e-XXXXXX").string();
  // mkdtemp rewrites the X's in place, so it needs a writable, nul-terminated copy. When it fails,
  // dir_ stays empty and Start refuses to run.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) != nullptr) dir_ = buf.data();
  root_ = dir_ / "device";
  registry_ = dir_ / "registry.reg";
  socket_ = dir_ / "automation.sock";
  std::filesystem::create_directories(root_);
}

AutomationClient::~AutomationClient() {
  // The child is killed and reaped first, so that it no longer writes into the directory when
  // remove_all runs.
  if (pid_ > 0) EndChildGroup(pid_, SIGKILL, 0);
  pid_ = -1;
  Disconnect();
  if (!keep_files && !dir_.empty()) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool AutomationClient::Start(const std::vector<std::string>& extra_args, int timeout_ms) {
  if (pid_ > 0 || dir_.empty()) return false;
  std::vector<std::string> args = {binary, "--automation=" + socket_.string(),
                                   "--root=" + root_.string(), "--registry=" + registry_.string()};
  if (headless) args.insert(args.begin() + 1, "--headless");
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Variables set through SetEnv are left out here and added below, so a name never appears
    // twice with two values.
    if (!env_.count(name)) env_text.push_back(entry);
  }
  for (const auto& [k, v] : env_) env_text.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers refer into env_text, which must be complete by now: growing it later could move
  // the strings.
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Only its own output files: a program left running can never hold the
  // test's output open.
  const int out = ::open((dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = out >= 0 && err >= 0 ? SpawnChild(args, envp.data(), -1, out, err) : -1;
  if (out >= 0) ::close(out);
  if (err >= 0) ::close(err);
  if (pid_ <= 0) {
    pid_ = -1;
    return false;
  }

  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    // A child that has already ended stops the wait at once instead of using up the time-out.
    if (!Running()) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed addr supplies the terminator.
    std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // Set before the thread starts, because ReadLoop reads fd_ without the lock.
      fd_ = fd;
      reader_ = std::thread([this] { ReadLoop(); });
      return true;
    }
    ::close(fd);
    // Connecting fails until the program listens on the socket, so each round tries again with a
    // new descriptor.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void AutomationClient::ReadLoop() {
  std::string buffer;
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    // A read may end inside a line or bring several: after {"ok":tr the rest, ue} and a newline,
    // may come with the next chunk. Whatever follows the last newline waits in buffer.
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      std::lock_guard lock(mutex_);
      // rfind at position 0 is a prefix test, so a line counts as an event only when "event" is
      // its first key. That is also why the lookup below uses Get("event") unchecked but tests
      // "text".
      if (line.rfind("{\"event\"", 0) == 0) {
        events_.push_back(line);
        std::string error;
        auto v = ui::json::Parse(line, error);
        if (v && v->Get("event")->text == "log" && v->Get("text") != nullptr) logs_.push_back(v->Get("text")->text);
      } else {
        answers_.push_back(line);
      }
      cv_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  // Changed under the lock, so that a Request between testing its condition and going to sleep
  // cannot miss the wake-up.
  closed_ = true;
  cv_.notify_all();
}

void AutomationClient::Disconnect() {
  // The shutdown makes the reader's blocked read return, which lets the join finish. The
  // descriptor is closed only after that, so the reader never uses a number that has been given
  // out again. A second call finds nothing to do.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string AutomationClient::Request(const std::string& json, int timeout_ms) {
  if (fd_ < 0) return "";
  const std::string line = json + "\n";
  // MSG_NOSIGNAL turns a peer that has gone into a failed send instead of a SIGPIPE that would end
  // the test process.
  if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return "";
  std::unique_lock lock(mutex_);
  // A closed connection also ends the wait; answers already queued are still handed out first.
  if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !answers_.empty() || closed_; })) return "";
  if (answers_.empty()) return "";
  std::string a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<ui::json::Value> AutomationClient::RequestValue(const std::string& json, int timeout_ms) {
  std::string error;
  return ui::json::Parse(Request(json, timeout_ms), error);
}

std::string AutomationClient::WindowArg(const std::string& window) {
  // A leading digit means a handle and goes out as a bare number, 1234; a name such as main_dialog
  // becomes a quoted JSON string.
  if (!window.empty() && window[0] >= '0' && window[0] <= '9') return window;
  return ui::json::Quote(std::string_view(window));
}

bool AutomationClient::WaitIdle(int timeout_ms) {
  // The client waits 5 seconds longer than the program is told to (15000 ms for 10000), leaving
  // time for the program's own answer to arrive.
  return Ok(Request(R"({"op":"wait_idle","timeout_ms":)" + std::to_string(timeout_ms) + "}", timeout_ms + 5000));
}

std::string AutomationClient::Command(const std::string& window, int id, int code) {
  return Request(R"({"op":"command","window":)" + WindowArg(window) + R"(,"id":)" + std::to_string(id) +
                 R"(,"code":)" + std::to_string(code) + "}");
}

std::string AutomationClient::Type(const std::string& window, int id, const std::string& utf8_text) {
  return Request(R"({"op":"type","window":)" + WindowArg(window) + R"(,"id":)" + std::to_string(id) +
                 R"(,"text":)" + ui::json::Quote(std::string_view(utf8_text)) + "}");
}

std::vector<std::string> AutomationClient::LogLines() {
  std::lock_guard lock(mutex_);
  return logs_;
}

std::vector<std::string> AutomationClient::Events() {
  std::lock_guard lock(mutex_);
  return events_;
}

bool AutomationClient::WaitForLog(const std::string& text, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The lines only grow: each wake looks at the new ones only.
  std::size_t checked = 0;
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    for (; checked < logs_.size(); ++checked) {
      if (logs_[checked].find(text) != std::string::npos) return true;
    }
    return false;
  });
}

bool AutomationClient::WaitForEvent(const std::string& text, int timeout_ms) {
  std::unique_lock lock(mutex_);
  std::size_t checked = 0;
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    for (; checked < events_.size(); ++checked) {
      if (events_[checked].find(text) != std::string::npos) return true;
    }
    return false;
  });
}

bool AutomationClient::Signal(int sig) { return pid_ > 0 && ::kill(pid_, sig) == 0; }

bool AutomationClient::Running() {
  if (pid_ <= 0) return false;
  int status;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
  if (r == pid_) exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child is reaped, so its number may go to another process; clearing it keeps Signal and the
  // destructor away from that one.
  pid_ = -1;
  return false;
}

int AutomationClient::WaitExit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Running()) {
    if (Clock::now() >= deadline) {
      EndChildGroup(pid_, SIGKILL, 0);
      pid_ = -1;
      Disconnect();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Disconnect();
  return exit_code_;
}

bool AutomationClient::SubmitLogon(const std::string& window, const Logon& logon) {
  std::vector<std::pair<int, std::string>> fields = {
      {IDC_HOST_HOST, logon.host}, {IDC_HOST_UID, logon.user}, {IDC_HOST_PWD, logon.password}};
  if (logon.dir) fields.emplace_back(IDC_HOST_DIR, *logon.dir);
  fields.emplace_back(IDC_HOST_PORT, std::to_string(logon.port));
  // The first refused field ends the logon before OK is pressed.
  for (const auto& [id, text] : fields) {
    if (!Ok(Type(window, id, text))) return false;
  }
  return Ok(Command(window, ui::IDOK));
}

int AutomationClient::Close(int timeout_ms) {
  if (!Ok(Command("main_dialog", IDC_CLOSE))) return kCloseRefused;
  return WaitExit(timeout_ms);
}

std::string AutomationClient::Stdout() const { return ReadAll(dir_ / "stdout.txt"); }
std::string AutomationClient::Stderr() const { return ReadAll(dir_ / "stderr.txt"); }

}  // namespace corvane_test
