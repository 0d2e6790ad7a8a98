// The batch-run sandbox: a temporary device root and registry with sessions,
// script files, and the program run without a terminal with its output kept.
#include "batch_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/text/encoding.h"
#include "settings/sessions.h"
#include "state/session_profile.h"

namespace scripttest {

// Matches a whole line exactly; HasContaining looks for a part.
bool BatchResult::Has(const std::string& line) const {
  for (const auto& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// Searches the unsplit output, so the text may span a line break.
bool BatchResult::HasContaining(const std::string& text) const { return output.find(text) != std::string::npos; }

BatchSandbox::BatchSandbox() {
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char tmpl[] = "/tmp/corvane-batch-XXXXXX";
  dir_ = mkdtemp(tmpl);
  std::filesystem::create_directories(root());
}

BatchSandbox::~BatchSandbox() {
  // The error_code overload reports failure without a filesystem exception, which must not leave a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void BatchSandbox::WriteRegistry(const std::vector<std::string>& lines) const {
  // Opening truncates the file, so each call replaces the whole registry. Lines before the first
  // new key header belong to the key written here.
  std::ofstream reg(registry());
  reg << "Windows Registry Editor Version 5.00\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
      << "\"MailAddr\"=\"tester@example.invalid\"\n";
  for (const auto& l : lines) reg << l << "\n";
}

std::vector<std::string> BatchSandbox::Session(const std::string& name, int port, const std::string& user,
                                               const std::string& stored_password,
                                               const std::vector<std::string>& more) {
  char hex[16];
  // A dword is written as eight hex digits: port 2121 becomes 00000849.
  std::snprintf(hex, sizeof(hex), "%08x", port);
  std::vector<std::string> lines = {"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\" + name + "]",
                                    "\"Host\"=\"127.0.0.1\"", "\"Uid\"=\"" + user + "\"",
                                    std::string("\"FtpPort\"=dword:") + hex};
  // Without a password neither value is written. The encoding takes the user name too, so both
  // must belong together.
  if (!stored_password.empty()) {
    const std::wstring enc = EncodePassword(text::Widen(user), text::Widen(stored_password));
    lines.push_back("\"Pwd\"=\"" + text::Narrow(enc) + "\"");
    lines.push_back("\"SavePW\"=dword:00000001");
  }
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

std::filesystem::path BatchSandbox::WriteFile(const std::string& name, const std::string& bytes) const {
  // Relative to the sandbox directory, not to root().
  const std::filesystem::path p = dir_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p;
}

BatchResult BatchSandbox::Run(const std::vector<std::string>& platform_options, const std::vector<std::string>& args,
                              int timeout_ms, const std::map<std::string, std::string>& env) const {
  std::vector<std::string> argv = {CORVANE_BINARY, "--headless", "--root=" + root().string(),
                                   "--registry=" + registry().string()};
  argv.insert(argv.end(), platform_options.begin(), platform_options.end());
  argv.insert(argv.end(), args.begin(), args.end());
  const std::filesystem::path out_file = dir_ / "batch-output.txt";
  BatchResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, so the program cannot reach the tester's.
    setsid();
    if (chdir(dir_.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Input ends at once. Output and errors share one open file and its offset, so neither
    // overwrites the other.
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Set after the fork, so the test process keeps its own environment.
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    done = waitpid(pid, &status, WNOHANG) == pid;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!done) {
    // After a timeout the child is killed and reaped, and exit_code keeps its initial value.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else {
    // The shell's convention: signal 11 gives 139.
    result.exit_code = 128 + WTERMSIG(status);
  }
  // Also read after a timeout, so partial output is kept.
  std::ifstream in(out_file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  result.output = ss.str();
  std::istringstream lines(result.output);
  for (std::string l; std::getline(lines, l);) result.lines.push_back(l);
  return result;
}

}  // namespace scripttest
