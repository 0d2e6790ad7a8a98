// A test driver that keeps the engine's last log lines, so that a failing case
// can show them; nobody answers prompts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/null_driver.h"

namespace ftptest {

class KeptLog : public ui::NullDriver {
 public:
  // Keeps the last `keep` lines; the lines are shared by every KeptLog.
  KeptLog(std::string name, std::size_t keep) : name_(std::move(name)), keep_(keep) {}

  std::string Name() const override { return name_; }
  void Wake() override {}
  void WaitForWork(int) override {}
  bool CanAnswerPrompts() const override { return false; }
  ui::Size BaseUnits() const override { return {6, 12}; }
  void LogLine(std::wstring_view text) override;

  // The kept lines, one a line, for failure messages.
  static std::string Tail();
  // Whether a kept line starts with prefix.
  static bool Has(std::wstring_view prefix);
  static void Clear();

 private:
  std::string name_;
  std::size_t keep_;
};

}  // namespace ftptest
