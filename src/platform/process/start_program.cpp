// Programs the system starts by name: help, the viewer and any other.
#include "platform/files/device_fs.h"
#include "platform/process/process.h"
#include "platform/process/spawn.h"
#include "platform/text/encoding.h"

namespace process {
namespace {

constexpr const char* kOpener = "xdg-open";

// The host path of an existing device file or directory, else empty.
std::filesystem::path ExistingHostPath(std::wstring_view device_path) {
  if (device_path.empty()) return {};
  if (files::GetAttributes(device_path) == files::INVALID_FILE_ATTRIBUTES) return {};
  auto host = files::ToHost(device_path);
  return host ? *host : std::filesystem::path();
}

}  // namespace

bool StartProgram(std::wstring_view program, std::wstring_view argument) {
  if (text::EqualsNoCase(program, L"PegHelp.exe")) {
    const auto page = detail::FindHelpPage(argument);
    return !page.empty() && detail::Spawn({kOpener, page.string()});
  }
  if (text::EqualsNoCase(program, L"pword.exe")) {
    const auto host = ExistingHostPath(argument);
    return !host.empty() && detail::Spawn({kOpener, host.string()});
  }
  const std::string name = text::ToUtf8(program);
  if (argument.empty()) return detail::Spawn({name});
  const auto host = ExistingHostPath(argument);
  return detail::Spawn({name, host.empty() ? text::ToUtf8(argument) : host.string()});
}

}  // namespace process
