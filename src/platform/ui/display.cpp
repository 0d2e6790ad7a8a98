// The installed display driver, the silent built-in driver used without one,
// and starting and stopping the display with the automation channel.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/headless/headless_driver.h"
#include "platform/ui/automation.h"
#include "platform/ui/driver.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/log_file.h"
#include "platform/ui/platform_options.h"

namespace ui {
namespace {

// No screen and no output: the kernel's loop still waits and wakes through it.
class SilentDriver : public Driver {
 public:
  std::string Name() const override { return "silent"; }
  void Wake() override {
    // The flag is set under the lock so that a wake arriving while nobody waits is kept: the next
    // WaitForWork finds it true and returns at once.
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_all();
  }
  void WaitForWork(int timeout_ms) override {
    std::unique_lock lock(mutex_);
    // A negative time-out waits without limit. In both branches the predicate sends spurious
    // wake-ups back to waiting.
    if (timeout_ms < 0) {
      cv_.wait(lock, [&] { return woken_; });
    } else {
      cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return woken_; });
    }
    // Cleared while the lock is still held, so several wakes before this point count as one, and a
    // later one counts for the next wait.
    woken_ = false;
  }
  void Update(const std::vector<WindowChange>&) override {}
  void ModalStarted(Hwnd) override {}
  void ModalEnded(Hwnd) override {}
  bool CanAnswerPrompts() const override { return true; }
  Size ScreenSize() const override { return {640, 480}; }
  // With these units a dialog unit is 2 pixels both ways (8 / 4 and 16 / 8), so a 100 x 50 unit
  // dialog measures 200 x 100 pixels.
  Size BaseUnits() const override { return {8, 16}; }
  int MeasureText(std::wstring_view text) const override { return 6 * static_cast<int>(text.size()); }
  void MessageBeep(Beep) override {}
  void LogLine(std::wstring_view) override {}
  void EchoText(std::wstring_view) override {}

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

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
  // Built on the first call and kept until program exit, so callers get a usable driver before
  // installation and after shutdown.
  static SilentDriver silent;
  Driver* d = current.load();
  return d != nullptr ? *d : silent;
}

bool StartDisplay(const PlatformOptions& options, DriverFactory gui_factory, std::string& error) {
  std::unique_ptr<Driver> driver;
  if (!options.headless && gui_factory != nullptr) {
    driver = gui_factory(options, error);
    // The factory has put its reason in error; nothing is installed yet, so there is nothing to
    // undo.
    if (!driver) return false;
  } else {
    driver = headless::CreateDriver(options);
  }
  InstallDriver(std::move(driver));
  // Automation starts only once the driver is in place; if it fails, the driver is removed again,
  // so a false result leaves none installed.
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
