// SpawnChild: a test's child process with only the three given descriptors, in
// a process group of its own that dies with the starting thread; and ending
// that group with a grace time.
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace corvane_test {

pid_t SpawnChild(const std::vector<std::string>& argv, char* const* envp, int in_fd, int out_fd, int err_fd) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return -1;
  const int fds[3] = {in_fd >= 0 ? in_fd : null_fd, out_fd >= 0 ? out_fd : null_fd, err_fd >= 0 ? err_fd : null_fd};
  // Closed by the exec: the child has set its death signal once this ends, so
  // the starting thread may end right after.
  int sync[2];
  if (pipe2(sync, O_CLOEXEC) != 0) {
    close(null_fd);
    return -1;
  }
  const pid_t parent = getpid();
  char* const* env = envp != nullptr ? envp : environ;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls until the exec.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // Moved above 2 first, so that dup2 onto 0..2 cannot overwrite a source.
    int moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = fcntl(fds[i], F_DUPFD, 10);
    for (int i = 0; i < 3; ++i) {
      if (moved[i] < 0 || dup2(moved[i], i) < 0) _exit(127);
    }
    if (sync[1] != 3 && dup3(sync[1], 3, O_CLOEXEC) != 3) _exit(127);
    close_range(4, ~0U, 0);
    execve(args[0], args.data(), env);
    const char failed = 1;
    (void)!write(3, &failed, 1);
    _exit(127);
  }
  close(null_fd);
  close(sync[1]);
  if (pid < 0) {
    close(sync[0]);
    return -1;
  }
  setpgid(pid, pid);  // also here: the group exists before anyone signals it
  char got = 0;
  ssize_t n;
  while ((n = read(sync[0], &got, 1)) < 0 && errno == EINTR) {}
  close(sync[0]);
  if (n != 0) {  // the exec failed
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

int EndChildGroup(pid_t pid, int sig, int grace_ms) {
  int status = 0;
  if (pid <= 0) return status;
  kill(-pid, sig);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) break;
    if (std::chrono::steady_clock::now() >= until) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);  // what the child left in its group
  return status;
}

}  // namespace corvane_test
