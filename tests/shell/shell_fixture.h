// The fixture of the in-process main dialog tests: a driver that keeps the log
// lines and cancels every prompt, fresh shell and engine state, a temporary
// device root and registry, a main window with its command bar and the main
// dialog built by MainDlgProc from template 102 or 202.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace shelltest {

std::vector<std::wstring> LogLines();
void ResetLog();

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }
  void TearDown() override;
  // Tears down what SetUp built and builds again with the given layout.
  void Build(bool large);

  int CountLog(std::wstring_view line) const;
  std::string DumpLog() const;
  // Sends a command to the main dialog as its controls do.
  void Command(int id, unsigned code = 0);

  std::filesystem::path root_;
  ui::Hwnd window_ = ui::kNoWindow;
  ui::Hwnd dialog_ = ui::kNoWindow;
};

// Waits (pumping nothing) until pred holds or timeout_ms passes.
bool WaitUntil(const std::function<bool()>& pred, int timeout_ms = 5000);

}  // namespace shelltest
