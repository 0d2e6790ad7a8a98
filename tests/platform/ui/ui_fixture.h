// Shared fixture for the window kernel's tests: a test dialog template with one
// control of each kind, a procedure that records what the dialog receives, and
// a loop that pumps until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/ui.h"

namespace uitest {

enum : int {
  kText = 10,
  kEdit = 11,
  kPassword = 12,
  kList = 13,
  kSingleList = 14,
  kView = 15,
  kCombo = 16,
  kDropList = 17,
  kCheck = 18,
  kThree = 19,
  kRadioA = 20,
  kRadioB = 21,
  kScroll = 22,
  kButton = 23,
};

inline constexpr ui::ControlTemplate kControls[] = {
    {ui::ControlKind::Static, kText, L"Label", 4, 4, 60, 8, ui::kVisible},
    {ui::ControlKind::Edit, kEdit, L"start", 4, 14, 80, 12, ui::kVisible | ui::kTabStop | ui::kBorder | ui::kAutoHScroll},
    {ui::ControlKind::Edit, kPassword, L"", 4, 28, 40, 12, ui::kVisible | ui::kTabStop | ui::kBorder | ui::kPassword},
    {ui::ControlKind::ListBox, kList, L"", 4, 42, 60, 40, ui::kVisible | ui::kSorted | ui::kExtendedSel | ui::kNotify},
    {ui::ControlKind::ListBox, kSingleList, L"", 70, 42, 60, 40, ui::kVisible},
    {ui::ControlKind::ListView, kView, L"", 4, 84, 120, 60, ui::kVisible | ui::kReport},
    {ui::ControlKind::ComboBox, kCombo, L"", 130, 4, 60, 40, ui::kVisible | ui::kSorted | ui::kDropDown},
    {ui::ControlKind::ComboBox, kDropList, L"", 130, 20, 60, 40, ui::kVisible | ui::kDropDownList},
    {ui::ControlKind::CheckBox, kCheck, L"Check", 130, 40, 50, 10, ui::kVisible | ui::kTabStop},
    {ui::ControlKind::ThreeState, kThree, L"Three", 130, 52, 50, 10, ui::kVisible},
    {ui::ControlKind::AutoRadioButton, kRadioA, L"A", 130, 64, 30, 10, ui::kVisible | ui::kGroup},
    {ui::ControlKind::AutoRadioButton, kRadioB, L"B", 160, 64, 30, 10, ui::kVisible},
    {ui::ControlKind::ScrollBar, kScroll, L"", 190, 4, 8, 100, ui::kVisible | ui::kVertical},
    {ui::ControlKind::DefPushButton, ui::IDOK, L"OK", 130, 120, 40, 14, ui::kVisible | ui::kTabStop},
    {ui::ControlKind::PushButton, kButton, L"Other", 172, 120, 40, 14, ui::kVisible | ui::kTabStop},
};
inline constexpr ui::DialogTemplate kTestDialog{"TEST", L"Test dialog", 6, 18, 200, 140,
                                                ui::kCaption | ui::kSysMenu, L"MS Sans Serif", 8, kControls};

// One message a procedure received.
struct Seen {
  unsigned msg;
  int id;         // WM_COMMAND: low word; WM_NOTIFY: the control id
  int code;       // WM_COMMAND: high word; WM_NOTIFY: the notify code
  int item = -1;  // WM_NOTIFY: the row or column
  bool operator==(const Seen&) const = default;
};

class Recorder {
 public:
  ui::DlgProc Proc(std::function<ui::LResult(ui::Hwnd, unsigned, ui::WParam, ui::LParam)> extra = nullptr) {
    return [this, extra](ui::Hwnd h, unsigned msg, ui::WParam wp, ui::LParam lp) -> ui::LResult {
      Record(msg, wp, lp);
      if (extra) return extra(h, msg, wp, lp);
      return msg == ui::WM_INITDIALOG ? 1 : 0;
    };
  }
  void Record(unsigned msg, ui::WParam wp, ui::LParam lp) {
    std::lock_guard lock(mutex_);
    if (msg == ui::WM_COMMAND) {
      seen_.push_back({msg, static_cast<int>(ui::LoWord(wp)), static_cast<int>(ui::HiWord(wp))});
    } else if (msg == ui::WM_NOTIFY) {
      const auto* n = reinterpret_cast<const ui::Notify*>(lp);
      seen_.push_back({msg, n->id, n->code, n->code == ui::LVN_COLUMNCLICK ? n->column : n->item});
    } else if (msg == ui::WM_INITDIALOG || msg == ui::WM_CLOSE || msg == ui::WM_DESTROY || msg == ui::WM_VSCROLL ||
               msg == ui::WM_TIMER || msg >= ui::WM_USER) {
      seen_.push_back({msg, static_cast<int>(ui::LoWord(wp)), static_cast<int>(ui::HiWord(wp))});
    }
  }
  std::vector<Seen> Seen_() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  bool Has(const Seen& s) {
    std::lock_guard lock(mutex_);
    for (const auto& x : seen_) {
      if (x == s) return true;
    }
    return false;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Pumps the loop (this thread is the user-interface thread) until done() holds
// or ten seconds pass (a loaded machine is slow). Returns done().
inline bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  // Registered anew after each reset; a second registration is refused.
  ui::RegisterClass({L"PUMP", [](ui::Hwnd h, unsigned m, ui::WParam w, ui::LParam l) { return ui::DefWindowProc(h, m, w, l); }});
  const ui::Hwnd pump = ui::CreateWindow(L"PUMP", L"pump");
  ui::SetTimer(pump, 1, 5);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ui::Message m;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    if (!ui::GetMessage(m)) break;
    ui::DispatchMessage(m);
  }
  ui::DestroyWindow(pump);
  return done();
}

// Polls pred (any thread) until it holds or ten seconds pass.
inline bool Eventually(const std::function<bool()>& pred, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The innermost modal window, once one is open (any thread); kNoWindow after
// ten seconds without one.
inline ui::Hwnd AwaitModal(ui::Hwnd other_than = ui::kNoWindow) {
  ui::Hwnd found = ui::kNoWindow;
  Eventually([&] {
    auto m = ui::ModalWindows();
    if (!m.empty() && m.back() != other_than) found = m.back();
    return found != ui::kNoWindow;
  });
  return found;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::ResetKernelForTests(); }
  void TearDown() override { ui::ResetKernelForTests(); }
  ui::Hwnd MakeDialog(ui::Hwnd owner = ui::kNoWindow) {
    ui::Hwnd d = ui::CreateDialog(kTestDialog, owner, recorder.Proc());
    EXPECT_NE(d, ui::kNoWindow);
    return d;
  }
  Recorder recorder;
};

}  // namespace uitest
