// The prompt dialogs, the delete confirmation and the About text, shown from a
// worker thread and from the user-interface thread (this test's main thread),
// answered as a user would through the kernel's input entry points.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "services/prompts.h"
#include "shell/about.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

// Each test starts a prompt on a worker thread, where the call blocks until it is answered, while
// the main thread pumps the kernel's messages. A timer runs the test's on_tick_ callback from
// inside that loop; the callback finds the open modal window by template name, reads its controls
// and answers it through ui::input. The worker's result starts at -1, so Pump can wait for any
// other value. The worker's plain strings are read only after join. Prompts take their owner and
// options from globals that SetUp fills in.
constexpr int kTimer = 77;

// The open modal window made from a template (or the message box), if any.
ui::Hwnd OpenModal(const std::string& template_name) {
  // A tick can come before the prompt opens or after it closes, so finding nothing is normal and
  // callers just wait for the next tick.
  for (ui::Hwnd h : ui::ModalWindows()) {
    ui::WindowSnapshot s;
    if (ui::GetWindowSnapshot(h, s) && s.template_name == template_name) return h;
  }
  return ui::kNoWindow;
}

std::wstring ControlText(ui::Hwnd dlg, int id) { return ui::GetDlgItemText(dlg, id); }

class PromptTest : public ::testing::Test {
 protected:
  // Static because the window procedure below is a lambda without captures, which cannot reach the
  // fixture object. It points at the running test's on_tick_ and is null outside a test.
  static std::function<void()>* tick_;

  void SetUp() override {
    // The kernel's own null driver answers nothing by itself and lets every
    // prompt be shown; this thread becomes the user-interface thread.
    ui::ShutdownDriver();
    ui::ResetKernelForTests();
    ui::WindowClass cls;
    cls.name = L"PROMPTTEST";
    // Both tests on tick_ are needed: the pointer is null until the end of SetUp, and on_tick_
    // itself is empty until the test body assigns it. Calling an empty std::function would throw.
    cls.proc = [](ui::Hwnd w, unsigned msg, ui::WParam wp, ui::LParam lp) -> ui::LResult {
      if (msg == ui::WM_TIMER && tick_ && *tick_) (*tick_)();
      return ui::DefWindowProc(w, msg, wp, lp);
    };
    ui::RegisterClass(cls);
    window_ = ui::CreateWindow(L"PROMPTTEST", L"prompt test");
    ASSERT_NE(window_, ui::kNoWindow);
    // The dialog only has to exist as a possible owner for prompts, so its procedure handles
    // nothing.
    dialog_ = ui::CreateDialog(resources::kDlgMain102, window_,
                               [](ui::Hwnd, unsigned, ui::WParam, ui::LParam) -> ui::LResult { return 0; });
    ASSERT_NE(dialog_, ui::kNoWindow);
    // These globals decide which window owns a prompt; the owner test below changes large_screen
    // to switch between them.
    main_window = window_;
    main_dialog = dialog_;
    large_screen = true;
    program_options.confirm_delete = 1;
    ui::SetTimer(window_, kTimer, 5);
    tick_ = &on_tick_;
  }
  void TearDown() override {
    // Cleared first, so a timer message handled during the teardown cannot call a callback whose
    // captured locals went away with the test body.
    tick_ = nullptr;
    ui::KillTimer(window_, kTimer);
    ui::DestroyWindow(dialog_);
    ui::DestroyWindow(window_);
    ui::UnregisterClass(L"PROMPTTEST");
    main_window = main_dialog = ui::kNoWindow;
  }

  // Runs the loop (and, through the timer, on_tick_) until done or 10 s passed.
  bool Pump(const std::function<bool()>& done) {
    // The deadline is looked at only between messages. The repeating timer keeps GetMessage
    // returning, so a prompt that nobody answers ends in a false result here instead of an endless
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ui::Message msg;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!ui::GetMessage(msg)) return false;
      ui::DispatchMessage(msg);
    }
    return true;
  }

  ui::Hwnd window_ = ui::kNoWindow, dialog_ = ui::kNoWindow;
  // Callbacks capture the test's locals by reference, so one must be replaced before messages are
  // dispatched for the next case.
  std::function<void()> on_tick_;
};
std::function<void()>* PromptTest::tick_ = nullptr;

// The third row types 100 characters and expects 69 back, in the caller's buffer and in input_text
// alike. The last row replaces "x" with nothing and still expects result 1, which keeps an empty
// answer apart from a cancelled prompt.
TEST_F(PromptTest, OkReturnsTheTextTypedOrTheInitialTextCutTo69) {
  struct Case {
    std::wstring initial;
    bool type;
    std::wstring typed;
    std::wstring expected;
  } cases[] = {
      {L"\\Temp\\", false, L"", L"\\Temp\\"},
      {L"old.txt", true, L"new.txt", L"new.txt"},
      {L"", true, std::wstring(100, L'q'), std::wstring(69, L'q')},
      {L"x", true, L"", L""},  // an empty answer is still an answer
  };
  for (const Case& c : cases) {
    std::wstring buffer = c.initial;
    std::atomic<int> result{-1};
    std::wstring label, field, worker_input;
    std::thread worker([&] {
      // The result is stored before worker_input, so Pump may return while the string is still
      // being written. Only the join below makes it ready to read. input_text is copied on the
      // worker because each thread is expected to see its own answer.
      result = PromptInput(&buffer, L"Rename %s to:", L"a.txt");
      worker_input = input_text;
    });
    // The worker may already be waiting by now, but no message is dispatched before Pump, so the
    // previous case's callback is not run again.
    on_tick_ = [&] {
      ui::Hwnd dlg = OpenModal("DLG_INPUT");
      if (dlg == ui::kNoWindow) return;
      label = ControlText(dlg, IDC_PROMPT_TEXT);
      // Read before typing, so it shows what the prompt put in the field from the buffer.
      field = ControlText(dlg, IDC_PROMPT_ANSWER);
      if (c.type) ui::input::Type(dlg, IDC_PROMPT_ANSWER, c.typed);
      ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
    };
    EXPECT_TRUE(Pump([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(label, L"Rename a.txt to:");
    EXPECT_EQ(field, c.initial);
    EXPECT_EQ(buffer, c.expected);
    EXPECT_EQ(worker_input, c.expected);
  }
}

// The field holds other text when the box is closed, so the checks prove that a cancel returns 0
// and that neither the buffer nor input_text takes over what was typed.
TEST_F(PromptTest, CloseBoxCancelsAndKeepsTheTexts) {
  std::wstring buffer = L"keep me";
  std::atomic<int> result{-1};
  std::wstring worker_input;
  std::thread worker([&] {
    result = PromptInput(&buffer, L"Name:");
    worker_input = input_text;
  });
  on_tick_ = [&] {
    ui::Hwnd dlg = OpenModal("DLG_INPUT");
    if (dlg == ui::kNoWindow) return;
    ui::input::Type(dlg, IDC_PROMPT_ANSWER, L"typed, then closed");
    ui::input::Close(dlg);
  };
  EXPECT_TRUE(Pump([&] { return result != -1; }));
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buffer, L"keep me");
  EXPECT_EQ(worker_input, L"keep me");
}

TEST_F(PromptTest, PasswordPromptHidesItsFieldAndReturnsTheAnswer) {
  std::wstring password = L"";
  std::atomic<int> result{-1};
  // Stays 0 if the field's snapshot is never read, which makes the final style check fail instead
  // of passing unnoticed.
  std::uint32_t style = 0;
  std::thread worker([&] { result = PromptPassword(password, L"Password for %s:", L"alice"); });
  on_tick_ = [&] {
    ui::Hwnd dlg = OpenModal("DLG_INPUT_PASSWORD");
    if (dlg == ui::kNoWindow) return;
    ui::WindowSnapshot s;
    if (ui::GetWindowSnapshot(ui::GetDlgItem(dlg, IDC_PROMPT_ANSWER), s)) style = s.style;
    ui::input::Type(dlg, IDC_PROMPT_ANSWER, L"s3cret");
    ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
  };
  EXPECT_TRUE(Pump([&] { return result != -1; }));
  worker.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(password, L"s3cret");
  EXPECT_TRUE(style & ui::kPassword);
}

TEST_F(PromptTest, OwnerIsTheMainDialogOnLargeScreensAndTheMainWindowOtherwise) {
  for (bool large : {true, false}) {
    large_screen = large;
    std::atomic<int> result{-1};
    ui::Hwnd owner = ui::kNoWindow;
    // With a null buffer there is no initial text and no place to copy the answer to; only the
    // owner matters here.
    std::thread worker([&] { result = PromptInput(nullptr, L"Directory:"); });
    on_tick_ = [&] {
      ui::Hwnd dlg = OpenModal("DLG_INPUT");
      if (dlg == ui::kNoWindow) return;
      owner = ui::GetParent(dlg);
      ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
    };
    EXPECT_TRUE(Pump([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(owner, large ? dialog_ : window_) << large;
  }
}

// A worker's prompt and the user-interface thread's prompt open at the same
// time each keep their own prompt and answer.
TEST_F(PromptTest, PromptsOnTwoThreadsDoNotMix) {
  std::atomic<int> worker_result{-1};
  std::wstring worker_input, worker_prompt;
  std::thread worker([&] {
    worker_result = PromptInput(nullptr, L"worker asks");
    worker_input = input_text;
    worker_prompt = prompt_text;
  });
  bool ui_prompt_started = false, worker_answered = false;
  int ui_result = -1;
  std::wstring ui_input, ui_prompt;
  on_tick_ = [&] {
    // The list is fetched anew on each tick, since either prompt may have opened or closed since
    // the last one.
    std::vector<ui::Hwnd> open = ui::ModalWindows();
    if (!ui_prompt_started) {
      // Requiring exactly one modal window with the worker's label makes sure that the worker's
      // prompt is up before the second one starts.
      if (open.size() != 1 || ControlText(open[0], IDC_PROMPT_TEXT) != L"worker asks") return;
      // The worker's prompt is open: open one on this thread as well. Its
      // nested loop keeps ticking, which answers both below.
      ui_prompt_started = true;
      // This call runs a nested loop that enters this same callback again, so the flag has to be
      // set before it. Otherwise the inner ticks would see two windows, return at the size check
      // and answer neither prompt.
      ui_result = PromptInput(nullptr, L"ui asks");
      ui_input = input_text;
      ui_prompt = prompt_text;
      return;
    }
    // The worker's prompt is answered first, while both are open; the worker
    // gets its answer once the inner prompt's loop has returned.
    for (ui::Hwnd dlg : open) {
      // The flag keeps the worker's prompt from being answered twice, as its window can still be
      // listed on later ticks. The return leaves the other prompt for a later tick.
      if (!worker_answered && ControlText(dlg, IDC_PROMPT_TEXT) == L"worker asks") {
        ui::input::Type(dlg, IDC_PROMPT_ANSWER, L"worker answer");
        ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
        worker_answered = true;
        return;
      }
    }
    if (!worker_answered) return;
    for (ui::Hwnd dlg : open) {
      if (ControlText(dlg, IDC_PROMPT_TEXT) == L"ui asks") {
        ui::input::Type(dlg, IDC_PROMPT_ANSWER, L"ui answer");
        ui::input::Command(dlg, ui::IDOK, ui::BN_CLICKED);
      }
    }
  };
  // Both results are needed: the inner prompt returns first, and the worker's result follows once
  // this outer loop runs again.
  EXPECT_TRUE(Pump([&] { return worker_result != -1 && ui_result != -1; }));
  worker.join();
  EXPECT_EQ(worker_result, 1);
  EXPECT_EQ(ui_result, 1);
  EXPECT_EQ(worker_input, L"worker answer");
  EXPECT_EQ(worker_prompt, L"worker asks");
  EXPECT_EQ(ui_input, L"ui answer");
  EXPECT_EQ(ui_prompt, L"ui asks");
}

// Options 1 and 2 behave alike, so any value but 0 tested here asks. With 0 the delete is approved
// at once and no box may open.
TEST_F(PromptTest, ConfirmDeleteAsksOnlyWhenTheOptionIsOn) {
  struct Case {
    int option;
    int answer;  // 0: no box expected
    bool expected;
  } cases[] = {{0, 0, true}, {1, ui::IDYES, true}, {1, ui::IDNO, false}, {2, ui::IDYES, true}, {2, ui::IDNO, false}};
  for (const Case& c : cases) {
    program_options.confirm_delete = c.option;
    std::atomic<int> result{-1};
    std::wstring text, caption;
    // The bool becomes 1 or 0 so that -1 can still mean that the worker has not finished.
    std::thread worker([&] { result = ConfirmDelete(L"report.txt") ? 1 : 0; });
    on_tick_ = [&] {
      ui::Hwnd box = OpenModal("MessageBox");
      if (box == ui::kNoWindow) return;
      ui::WindowSnapshot s;
      ui::GetWindowSnapshot(box, s);
      caption = s.text;
      for (ui::Hwnd child : s.children) {
        ui::WindowSnapshot cs;
        if (ui::GetWindowSnapshot(child, cs) && cs.control == ui::ControlKind::Static) text = cs.text;
      }
      // If a box opens although none is expected, it is answered with Yes so that the worker can
      // end; the text captured above then makes the case fail.
      ui::input::Command(box, c.answer == 0 ? ui::IDYES : c.answer, ui::BN_CLICKED);
    };
    EXPECT_TRUE(Pump([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result == 1, c.expected) << c.option << " " << c.answer;
    if (c.answer == 0) {
      EXPECT_TRUE(text.empty()) << "no question with Confirm Delete off";
    } else {
      EXPECT_EQ(text, L"Are you sure you want to delete \"report.txt\"?");
      EXPECT_EQ(caption, L"Verify Deletion");
    }
  }
}

// The host line depends on the machine, so the test makes the same lookups and builds the expected
// text from them: nothing without a host name, the name alone if it does not resolve, otherwise
// the name with its address in brackets.
TEST(AboutText, VersionLineEmptyLineAndHostLine) {
  std::wstring about = AboutText();
  const std::wstring head = L"Corvane version 1.0.8 (CE)\r\n\r\n";
  ASSERT_EQ(about.substr(0, head.size()), head);
  // The ASSERT above guards this: substr throws when the start lies beyond the end of the string.
  std::wstring host_line = about.substr(head.size());
  char name[64] = {};
  if (net::GetHostName(name, sizeof name) != 0) {
    EXPECT_EQ(host_line, L"");
    return;
  }
  std::wstring host = text::Widen(name);
  std::uint32_t address = 0;
  if (net::LookupHost(name, &address)) {
    EXPECT_EQ(host_line, host + L" [" + text::Widen(net::InetNtoa(address)) + L"]");
  } else {
    EXPECT_EQ(host_line, host);
  }
}

}  // namespace
