// Spawn: a program started with posix_spawn and no shell, and its end reaped by
// a thread of its own.
#include "platform/process/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace process::detail {
namespace {

// Releases the spawn attributes whatever happens.
struct FileActions {
  posix_spawn_file_actions_t actions;
  bool ok = false;
  FileActions() { ok = posix_spawn_file_actions_init(&actions) == 0; }
  ~FileActions() {
    if (ok) posix_spawn_file_actions_destroy(&actions);
  }
};

void ReapLater(pid_t pid, std::function<void(int)> on_end) {
  try {
    std::thread([pid, on_end = std::move(on_end)] {
      int status = 0;
      pid_t got;
      // A signal can interrupt the wait; trying again on EINTR keeps the child from being left
      // unreaped.
      while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      if (on_end && got == pid) on_end(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until the program ends.
  }
}

}  // namespace

bool Spawn(const std::vector<std::string>& argv, std::function<void(int)> on_end, int* error) {
  int ignored = 0;
  int& err = error != nullptr ? *error : ignored;
  // Preset for the returns before the spawn; posix_spawnp's own result replaces it, 0 on success.
  err = EINVAL;
  if (argv.empty() || argv[0].empty()) return false;
  for (const auto& a : argv) {
    // c_str() would end the argument at an embedded NUL, and the child would see a shortened text.
    if (a.find('\0') != std::string::npos) return false;
  }
  FileActions fa;
  if (!fa.ok) return false;
  if (posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_addopen(&fa.actions, 1, "/dev/null", O_WRONLY, 0) != 0 ||
      posix_spawn_file_actions_addopen(&fa.actions, 2, "/dev/null", O_WRONLY, 0) != 0)
    return false;
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  err = posix_spawnp(&pid, args[0], &fa.actions, nullptr, args.data(), environ);
  if (err != 0) return false;
  ReapLater(pid, std::move(on_end));
  return true;
}

}  // namespace process::detail
