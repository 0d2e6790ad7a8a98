// The installed display driver (a null driver without one), and starting and
// stopping the display with the automation channel.
#include <atomic>

#include "platform/ui/automation.h"
#include "platform/ui/driver.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/log_file.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/platform_options.h"

namespace ui {
namespace {

std::unique_ptr<Driver> installed;
std::atomic<Driver*> current{nullptr};

}  // namespace

void InstallDriver(std::unique_ptr<Driver> driver) {
  installed = std::move(driver);
  current = installed.get();
}

void ShutdownDriver() {
  // Cleared before the driver is destroyed, so that CurrentDriver calls made during its
  // destruction get the silent driver.
  current = nullptr;
  installed.reset();
}

Driver& CurrentDriver() {
  static NullDriver null_driver;
  Driver* d = current.load();
  return d != nullptr ? *d : null_driver;
}

bool StartDisplay(std::unique_ptr<Driver> driver, const PlatformOptions& options, std::string& error) {
  InstallDriver(std::move(driver));
  if (options.automation && !automation::Start(options.automation_path, error)) {
    ShutdownDriver();
    return false;
  }
  return true;
}

void StopDisplay() {
  automation::Stop();
  CloseLogFile();
  ShutdownDriver();
}

}  // namespace ui
