// The null driver: the base of every display driver. Each entry point does the
// sensible nothing of a driver without a screen, so a driver overrides only
// what it shows, and an entry point added to the interface needs a body here
// only. The kernel runs on it while no driver is installed (in-process tests).
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/driver.h"

namespace ui {

class NullDriver : public Driver {
 public:
  std::string Name() const override { return "null"; }

  // Wake and wait on a condition variable: enough for a driver with no events
  // of its own to process.
  void Wake() override;
  void WaitForWork(int timeout_ms) override;
  // Nothing is shown, so there is nothing to update or present.
  void Update(const std::vector<WindowChange>&) override {}
  void ModalStarted(Hwnd) override {}
  void ModalEnded(Hwnd) override {}
  // Prompts stay open for whoever gives the kernel input (a test, the
  // automation channel).
  bool CanAnswerPrompts() const override { return true; }

  // A 640 x 480 screen measured as the headless driver measures: base units
  // 8 x 16, 6 pixels a character.
  Size ScreenSize() const override { return {640, 480}; }
  Size BaseUnits() const override { return {8, 16}; }
  int MeasureText(std::wstring_view text) const override { return 6 * static_cast<int>(text.size()); }

  void MessageBeep(Beep) override {}
  void LogLine(std::wstring_view) override {}
  void EchoText(std::wstring_view) override {}

 private:
  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
};

}  // namespace ui
