// In-process fixture for the settings dialogs: the kernel with its null
// driver (every dialog can be shown, nobody answers by itself), a main window
// with a command bar and a main dialog from template 102, and a pump whose timer
// tick lets a test answer modal windows that open inside a call.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "settings_fixture.h"
#include "shell/commands.h"
#include "state/app.h"

class DialogTest : public SettingsTest {
 protected:
  static constexpr int kTimer = 91;

  void SetUp() override {
    SettingsTest::SetUp();
    ui::ShutdownDriver();
    ui::ResetKernelForTests();
    ui::WindowClass cls;
    cls.name = L"SETTINGSTEST";
    cls.proc = [](ui::Hwnd w, unsigned msg, ui::WParam wp, ui::LParam lp) -> ui::LResult {
      if (msg == ui::WM_TIMER && current_ && current_->on_tick) current_->on_tick();
      return ui::DefWindowProc(w, msg, wp, lp);
    };
    ui::RegisterClass(cls);
    main_window = ui::CreateWindow(L"SETTINGSTEST", L"Corvane");
    ASSERT_NE(main_window, ui::kNoWindow);
    command_bar = ui::CommandBarCreate(main_window, 1);
    ASSERT_TRUE(ui::CommandBarAddBitmap(command_bar, 101, 4));
    ui::CommandBarAddButtons(command_bar, {{0, IDC_CONNECT, true, L"Connect"},
                                           {1, IDC_DISCONNECT, true, L"Disconnect"},
                                           {2, IDC_OPTIONS, true, L"Options"},
                                           {3, IDC_ABORT, true, L"Abort"}});
    // The main dialog answers only CMD_SHOW_TXTYPE, as the real one does.
    main_dialog = ui::CreateDialog(resources::kDlgMain102, main_window,
                                   [](ui::Hwnd d, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
                                     if (msg == ui::WM_COMMAND && ui::LoWord(wp) == CMD_SHOW_TXTYPE) {
                                       ShowTransferType(d);
                                       return 1;
                                     }
                                     return msg == ui::WM_INITDIALOG;
                                   });
    ASSERT_NE(main_dialog, ui::kNoWindow);
    large_screen = true;
    ui::SetTimer(main_window, kTimer, 5);
    current_ = this;
  }

  void TearDown() override {
    current_ = nullptr;
    ui::ResetKernelForTests();
    main_window = main_dialog = command_bar = ui::kNoWindow;
    SettingsTest::TearDown();
  }

  // Runs the loop (and the tick) until done holds or the time passes.
  bool Pump(const std::function<bool()>& done, int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    ui::Message msg;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!ui::GetMessage(msg)) return false;
      ui::DispatchMessage(msg);
    }
    return true;
  }

  // Input is posted as a user's input is: runs the loop until it has been
  // handled (modal windows it opens are answered by the tick meanwhile).
  void Settle() { Pump([] { return ui::IsIdle(); }, 5000); }

  // The open modal window made from the named template, or kNoWindow.
  static ui::Hwnd OpenModal(const std::string& template_name) {
    for (ui::Hwnd h : ui::ModalWindows()) {
      ui::WindowSnapshot s;
      if (ui::GetWindowSnapshot(h, s) && s.template_name == template_name) return h;
    }
    return ui::kNoWindow;
  }

  // Shows a dialog from another thread (as the Connect worker does). The modal
  // loop then runs on this thread, so the test's own steps run from the timer
  // tick inside it: once the dialog is open, body is called once with it and
  // must end it. answer (when set) is offered every tick first, for modal
  // windows that open inside body's steps (prompts, the firewall dialog).
  // Returns the dialog's result, -100 when it did not end.
  ui::LResult RunOnThread(const std::string& template_name, std::function<ui::LResult()> show,
                          const std::function<void(ui::Hwnd)>& body) {
    std::atomic<ui::LResult> result{-100};
    bool ran = false;
    on_tick = [&] {
      if (answer && answer()) return;
      ui::Hwnd dlg = OpenModal(template_name);
      if (ran || dlg == ui::kNoWindow) return;
      ran = true;
      body(dlg);
    };
    std::thread thread([&] { result = show(); });
    bool ended = Pump([&] { return result.load() != -100; });
    if (!ended) {
      // Let the thread go: close whatever is still open.
      for (ui::Hwnd h : ui::ModalWindows()) ui::EndDialog(h, -100);
      Pump([&] { return result.load() != -100; }, 2000);
    }
    thread.join();
    on_tick = nullptr;
    EXPECT_TRUE(ran) << template_name << " did not open";
    EXPECT_TRUE(ended) << template_name << " did not end";
    return result.load();
  }

  // Answers the e-mail prompt (DLG_INPUT) with text and OK, counting the prompts.
  void AnswerPrompts(std::wstring text) {
    answer = [this, text] {
      ui::Hwnd prompt = OpenModal("DLG_INPUT");
      if (prompt == ui::kNoWindow) return false;
      if (!FirstTime(prompt)) return true;  // answered, its input still queued
      ++prompts_seen;
      last_prompt = ui::GetDlgItemText(prompt, IDC_PROMPT_TEXT);
      ui::input::Type(prompt, IDC_PROMPT_ANSWER, text);
      ui::input::Command(prompt, ui::IDOK, ui::BN_CLICKED);
      return true;
    };
  }

  // True the first time a modal window is seen (handles are never reused).
  bool FirstTime(ui::Hwnd modal) { return answered_.insert(modal).second; }

  std::function<bool()> answer;
  std::set<ui::Hwnd> answered_;
  std::function<void()> on_tick;
  int prompts_seen = 0;
  std::wstring last_prompt;
  static inline DialogTest* current_ = nullptr;
};
