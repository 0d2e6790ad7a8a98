// RunChild: a dial-up helper started without a shell, its input from a filled
// pipe, its output collected up to 64 KiB, ended at its time limit or on cancel.
#include "platform/ras/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace ras::detail {
namespace {

constexpr std::size_t kOutputLimit = 64 * 1024;

// A pipe whose write end is filled and closed at once; the content is small
// (a password line, a script's input), well below the pipe's capacity.
int FilledPipe(const std::string& content) {
  int fds[2];
  // Close-on-exec keeps these descriptors out of other programs; the copies dup2 makes for the
  // child do not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fds[1], content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fds[1]);
  if (done != content.size()) {
    // Content that was only partly written counts as a failure, so the child never sees a
    // shortened input.
    close(fds[0]);
    return -1;
  }
  return fds[0];
}

// The steady clock keeps the deadline unaffected by changes of the system time.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ChildResult RunChild(const ChildRequest& request) {
  ChildResult result;
  if (request.argv.empty()) return result;
  const int input = FilledPipe(request.input);
  const int secret = request.secret ? FilledPipe(*request.secret) : -1;
  int out[2] = {-1, -1};
  // Any failure up to the spawn returns with started still false.
  if (input < 0 || (request.secret && secret < 0) || pipe2(out, O_CLOEXEC) != 0) {
    if (input >= 0) close(input);
    if (secret >= 0) close(secret);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  if (secret >= 0) posix_spawn_file_actions_adddup2(&actions, secret, 3);
  // Runs after the dup2 actions, so the child keeps 0 to 2, plus 3 when there is a secret.
  posix_spawn_file_actions_addclosefrom_np(&actions, secret >= 0 ? 4 : 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so a time-out ends the helper's children too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The child starts with no blocked signals and default handling, whatever the calling thread has
  // set.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  std::vector<char*> argv;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  std::vector<std::string> env_text;
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    // The inherited value is left out so that LC_ALL appears only once.
    if (request.c_locale && std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
    envp.push_back(*e);
  }
  env_text.push_back("LC_ALL=C");
  if (request.c_locale) envp.push_back(env_text.back().data());
  envp.push_back(nullptr);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(input);
  if (secret >= 0) close(secret);
  // While the parent held this end, reading would never reach the end of the output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return result;
  }
  result.started = true;
  // Non-blocking, so the last drain cannot hang when a grandchild still holds the pipe open.
  fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
  const long long deadline = NowMs() + request.timeout_ms;
  bool open = true;
  int status = 0;
  bool reaped = false;
  while (!reaped) {
    if (request.cancel != nullptr && request.cancel->load()) {
      result.cancelled = true;
      break;
    }
    if (NowMs() >= deadline) {
      result.timed_out = true;
      break;
    }
    if (open) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof(buf));
        if (n > 0) {
          // Beyond the limit the output is read and dropped, so the child does not stall on a full
          // pipe.
          if (result.output.size() < kOutputLimit) result.output.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          open = false;
        }
      }
    } else {
      // Closed output does not mean the child has ended, so the loop goes on checking every 20 ms.
      usleep(20 * 1000);
    }
    reaped = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!reaped) {
    // The group id equals pid. The group gets 50 waits of 20 ms, about one second, before SIGKILL.
    kill(-pid, SIGTERM);
    for (int i = 0; i < 50 && !reaped; ++i) {
      usleep(20 * 1000);
      reaped = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!reaped) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  } else if (open) {
    // Whatever the helper wrote last.
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof(buf))) > 0 && result.output.size() < kOutputLimit) {
      result.output.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  // SIGTERM, number 15, is reported as 143.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exit_status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace ras::detail
