// Loading the display module: the paths tried beside the program, dlopen, and
// the version check before its driver is created.
#include "platform/ui/display_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace ui {
namespace {

namespace fs = std::filesystem;

using VersionFn = const char* (*)();
using CreateFn = Driver* (*)(int*, char**);

// The link names the running binary itself, so the result does not depend on the working directory
// or on argv[0]. An unreadable link gives an empty path, and DisplayModulePaths then returns no
// places at all.
fs::path ProgramDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::vector<std::string> DisplayModulePaths() {
  const fs::path dir = ProgramDir();
  if (dir.empty()) return {};
  return {(dir / kDisplayModuleName).string(),
          (dir.parent_path() / "lib" / "corvane" / kDisplayModuleName).string()};
}

std::unique_ptr<Driver> LoadDisplayModule(int& argc, char** argv, std::string& error) {
  // The handle is kept across calls: a later call skips the search but still repeats the version
  // check and creates a new driver. Nothing here closes it, as a driver's code lives in the
  // module.
  static void* module = nullptr;
  if (module == nullptr) {
    const std::vector<std::string> paths = DisplayModulePaths();
    std::string tried;
    for (const std::string& path : paths) {
      // Only a missing file moves the search on. A file that exists but fails to load ends it with
      // that error, so the second place does not hide a broken first one.
      if (access(path.c_str(), F_OK) != 0) {
        tried += (tried.empty() ? "" : ", ") + path;
        continue;
      }
      // RTLD_NOW makes an unresolved function fail here, where dlerror can explain it, and not at
      // some later call.
      module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        const char* why = dlerror();
        error = "cannot load the display module " + path + ": " + (why ? why : "unknown error");
        return nullptr;
      }
      break;
    }
    if (module == nullptr) {
      error = std::string("no display module (") + kDisplayModuleName + ") at " + tried;
      return nullptr;
    }
  }
  auto version = reinterpret_cast<VersionFn>(dlsym(module, "corvane_display_module_version"));
  auto create = reinterpret_cast<CreateFn>(dlsym(module, "corvane_display_module_create"));
  if (version == nullptr || create == nullptr) {
    error = "the display module has no driver entry points";
    return nullptr;
  }
  // This must come before create: a Driver crosses as a C++ object, so both sides have to agree on
  // its class layout.
  if (std::strcmp(version(), CORVANE_MODULE_VERSION) != 0) {
    error = std::string("the display module is version ") + version() + ", the program " +
            CORVANE_MODULE_VERSION;
    return nullptr;
  }
  std::unique_ptr<Driver> driver(create(&argc, argv));
  if (!driver) error = "cannot open the display";
  return driver;
}

}  // namespace ui
