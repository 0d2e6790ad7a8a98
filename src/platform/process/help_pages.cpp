// Finding an installed help page: a plain page name looked up in the help
// folders (CORVANE_HELP_DIR, beside the program, the installed data folder, the
// source tree).
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/process/spawn.h"
#include "platform/text/encoding.h"

// Where the help pages are installed, from the folder that holds the program.
#ifndef CORVANE_HELP_FROM_BIN
#define CORVANE_HELP_FROM_BIN "../share/corvane/help"
#endif

namespace process::detail {

std::filesystem::path FindHelpPage(std::wstring_view name) {
  // Only a plain file name: the help program never opens anything else.
  if (name.empty() || name == L"." || name == L".." ||
      name.find_first_of(L"/\\") != std::wstring_view::npos || name.find(L'\0') != std::wstring_view::npos)
    return {};
  const std::string page = text::ToUtf8(name) + ".html";
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("CORVANE_HELP_DIR"); env && env[0]) dirs.emplace_back(env);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    dirs.push_back(exe.parent_path() / "help");
    // Installed: the data folder beside the program's bin folder.
    dirs.push_back(exe.parent_path() / CORVANE_HELP_FROM_BIN);
    // A build folder in the source tree.
    dirs.push_back(exe.parent_path() / ".." / "src" / "resources" / "help");
  }
  for (const auto& dir : dirs) {
    const auto candidate = dir / page;
    if (std::filesystem::is_regular_file(candidate, ec)) return std::filesystem::absolute(candidate, ec).lexically_normal();
  }
  return {};
}

}  // namespace process::detail
