// Programs the system starts by name: help, the viewer and any other.
#include <cerrno>
#include <memory>
#include <mutex>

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

std::mutex reporter_mutex;
// Shared, so that a reaping thread still holding it outlives a change.
std::shared_ptr<const StartFailureReporter> reporter;

void Report(const StartFailure& failure) {
  std::shared_ptr<const StartFailureReporter> r;
  {
    std::lock_guard lock(reporter_mutex);
    r = reporter;
  }
  if (r && *r) (*r)(failure);
}

// Runs argv; a start that fails is reported, and so is the opener's failure
// status (a viewer's own status is its business).
bool SpawnReported(const std::vector<std::string>& argv, StartFailure failure, bool opener) {
  std::function<void(int)> on_end;
  if (opener) {
    on_end = [failure](int status) {
      if (status == 0) return;
      StartFailure f = failure;
      f.status = status;
      Report(f);
    };
  }
  int error = 0;
  if (detail::Spawn(argv, std::move(on_end), &error)) return true;
  failure.not_found = error == ENOENT || error == EACCES || error == ENOTDIR;
  failure.status = failure.not_found ? 0 : -1;
  Report(failure);
  return false;
}

}  // namespace

void SetStartFailureReporter(StartFailureReporter r) {
  auto shared = r ? std::make_shared<const StartFailureReporter>(std::move(r)) : nullptr;
  std::lock_guard lock(reporter_mutex);
  reporter = std::move(shared);
}

bool StartProgram(std::wstring_view program, std::wstring_view argument) {
  StartFailure failure;
  failure.argument = std::wstring(argument);
  failure.program = text::Widen(kOpener);
  if (text::EqualsNoCase(program, L"PegHelp.exe")) {
    failure.help = true;
    const auto page = detail::FindHelpPage(argument);
    if (page.empty()) {
      failure.no_page = true;
      Report(failure);
      return false;
    }
    return SpawnReported({kOpener, page.string()}, failure, true);
  }
  if (text::EqualsNoCase(program, L"pword.exe")) {
    const auto host = ExistingHostPath(argument);
    if (host.empty()) {
      failure.no_page = true;
      Report(failure);
      return false;
    }
    return SpawnReported({kOpener, host.string()}, failure, true);
  }
  failure.program = std::wstring(program);
  const std::string name = text::ToUtf8(program);
  if (argument.empty()) return SpawnReported({name}, failure, false);
  const auto host = ExistingHostPath(argument);
  return SpawnReported({name, host.empty() ? text::ToUtf8(argument) : host.string()}, failure, false);
}

}  // namespace process
