// Runs the program as a headless batch run from a shell without a terminal:
// its own session (no controlling terminal), standard input /dev/null,
// standard output and error collected.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scripttest {

struct BatchResult {
  int exit_code = -1;  // -1: did not end in time (killed)
  std::string output;
  std::vector<std::string> lines;
  std::string LastLine() const { return lines.empty() ? std::string() : lines.back(); }
  bool Has(const std::string& line) const;
  bool HasContaining(const std::string& text) const;
};

// A temporary folder with a device root and a registry file.
class BatchSandbox {
 public:
  BatchSandbox();
  ~BatchSandbox();
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path root() const { return dir_ / "root"; }
  std::filesystem::path registry() const { return dir_ / "registry.reg"; }
  // Writes the registry: the e-mail option and the given extra lines (whole
  // .reg lines, sections included).
  void WriteRegistry(const std::vector<std::string>& lines = {}) const;
  // A session key with Host 127.0.0.1, the port and the user, and the other
  // values given as .reg lines.
  static std::vector<std::string> Session(const std::string& name, int port, const std::string& user,
                                          const std::string& stored_password = "",
                                          const std::vector<std::string>& more = {});
  std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const;

  // Runs corvane --headless --root --registry [extra platform options] args.
  BatchResult Run(const std::vector<std::string>& platform_options, const std::vector<std::string>& args,
                  int timeout_ms = 30000, const std::map<std::string, std::string>& env = {}) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace scripttest
