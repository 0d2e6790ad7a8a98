// Posts and sends across threads, control changes from a worker, modal dialogs
// and message boxes from a worker, and workers stopped at each kernel wait.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/threads/threads.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

constexpr unsigned kPing = ui::WM_USER + 1;

class ThreadsTest : public UiTest {
 protected:
  void TearDown() override {
    threads::StopWorker();
    UiTest::TearDown();
  }
};

TEST_F(ThreadsTest, PostsFromAWorkerArriveInOrderAndSendsRunOnTheUiThread) {
  Hwnd d = MakeDialog();
  std::thread::id proc_thread;
  Hwnd d2 = ui::CreateDialog(kTestDialog, ui::kNoWindow, recorder.Proc([&](Hwnd, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
    if (msg == kPing) {
      proc_thread = std::this_thread::get_id();
      return static_cast<ui::LResult>(wp * 2);
    }
    return msg == ui::WM_INITDIALOG;
  }));
  std::atomic<ui::LResult> sent{0};
  ASSERT_TRUE(threads::StartWorker([&] {
    ui::PostMessage(d, kPing + 1, 1);
    ui::PostMessage(d, kPing + 1, 2);
    sent = ui::SendMessage(d2, kPing, 21);
    ui::PostMessage(d, kPing + 1, 3);
  }));
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has({kPing + 1, 3, 0}); }));
  EXPECT_EQ(sent.load(), 42);
  EXPECT_EQ(proc_thread, std::this_thread::get_id());
  std::vector<int> order;
  for (const auto& s : recorder.Seen_()) {
    if (s.msg == kPing + 1) order.push_back(s.id);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ThreadsTest, AWorkersControlChangeTakesEffectWithoutTheUiThread) {
  Hwnd d = MakeDialog();
  std::atomic<bool> done{false};
  std::wstring read_back;
  ASSERT_TRUE(threads::StartWorker([&] {
    ui::SetDlgItemText(d, kText, L"from the worker");
    ui::ListBoxAdd(d, kList, L"item");
    read_back = ui::GetDlgItemText(d, kText);
    done = true;
  }));
  // The user-interface thread does not pump: the worker still finishes.
  ASSERT_TRUE(Eventually([&] { return done.load(); }));
  EXPECT_EQ(read_back, L"from the worker");
  EXPECT_EQ(ui::ListBoxCount(d, kList), 1);
}

// A modal window runs in a nested loop on this thread, so the test's own
// answers come from a second thread acting as the user: it waits for the
// window and gives its input through the loop, as a driver would.
TEST_F(ThreadsTest, ModalDialogAndMessageBoxFromAWorkerRunOnTheUiThread) {
  Hwnd owner = MakeDialog();
  std::atomic<ui::LResult> dialog_result{-5};
  std::atomic<int> box_result{-5};
  std::thread::id proc_thread;
  ui::DlgProc proc = [&](Hwnd h, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
    if (msg == ui::WM_INITDIALOG) {
      proc_thread = std::this_thread::get_id();
      ui::SetDlgItemText(h, kEdit, L"typed");
      return 1;
    }
    if (msg == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) {
      ui::EndDialog(h, 7);
      return 1;
    }
    return 0;
  };
  ASSERT_TRUE(threads::StartWorker([&] {
    dialog_result = ui::DialogBox(kTestDialog, owner, proc);
    box_result = ui::MessageBox(owner, L"Go on?", L"Corvane", ui::MB_YESNO);
  }));
  bool owner_disabled = false;
  std::wstring edit_text;
  ui::WindowSnapshot box_state;
  Hwnd dlg = ui::kNoWindow;
  std::thread user([&] {
    dlg = AwaitModal();
    owner_disabled = !ui::IsWindowEnabled(owner);
    edit_text = ui::GetDlgItemText(dlg, kEdit);
    // Enter in the dialog's edit acts as its default button.
    ui::PostMessage(ui::GetDlgItem(dlg, kEdit), ui::WM_KEYDOWN, ui::VK_RETURN);
    Hwnd box = AwaitModal(dlg);
    ui::GetWindowSnapshot(box, box_state);
    ui::RunOnUiThread([box] { ui::input::Command(box, ui::IDYES, ui::BN_CLICKED); });
  });
  EXPECT_TRUE(PumpUntil([&] { return box_result != -5; }));
  user.join();
  EXPECT_TRUE(owner_disabled);
  EXPECT_EQ(edit_text, L"typed");
  EXPECT_EQ(proc_thread, std::this_thread::get_id());
  EXPECT_EQ(dialog_result.load(), 7);
  EXPECT_FALSE(ui::IsWindow(dlg));
  EXPECT_EQ(box_state.kind, ui::WindowKind::MessageBox);
  EXPECT_EQ(box_state.text, L"Corvane");
  EXPECT_EQ(box_state.message_box_flags, static_cast<unsigned>(ui::MB_YESNO));
  EXPECT_EQ(box_result.load(), ui::IDYES);
  EXPECT_TRUE(ui::IsWindowEnabled(owner));
}

// The worker closes its ended window only once the user-interface thread is
// free again; the owner takes input before that. Everything below runs in one
// call on that thread, so the worker cannot have woken in between.
TEST_F(ThreadsTest, AWorkersEndedDialogFreesItsOwnerBeforeTheWorkerWakes) {
  Hwnd owner = MakeDialog();
  std::atomic<ui::LResult> result{-5};
  ui::DlgProc proc = [](Hwnd h, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
    if (msg == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDCANCEL) {
      ui::EndDialog(h, 3);
      return 1;
    }
    return msg == ui::WM_INITDIALOG;
  };
  ASSERT_TRUE(threads::StartWorker([&] { result = ui::DialogBox(kTestDialog, owner, proc); }));
  std::atomic<bool> checked{false};
  bool disabled_while_open = false, enabled_at_once = false, no_modal_at_once = false;
  std::string owner_input = "not tried";
  std::thread user([&] {
    const Hwnd dlg = AwaitModal();
    disabled_while_open = !ui::IsWindowEnabled(owner);
    ui::RunOnUiThread([&, dlg] {
      ui::input::Command(dlg, ui::IDCANCEL, ui::BN_CLICKED);
      enabled_at_once = ui::IsWindowEnabled(owner);
      no_modal_at_once = ui::ModalWindows().empty();
      owner_input = ui::input::Command(owner, kButton, ui::BN_CLICKED);
      checked = true;
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return checked && result != -5; }));
  user.join();
  EXPECT_TRUE(disabled_while_open);
  EXPECT_TRUE(enabled_at_once);
  EXPECT_TRUE(no_modal_at_once);
  EXPECT_EQ(owner_input, "");
  EXPECT_EQ(result.load(), 3);
}

TEST_F(ThreadsTest, ClosingAYesNoBoxAnswersNo) {
  std::atomic<int> result{-5};
  ASSERT_TRUE(threads::StartWorker([&] { result = ui::MessageBox(ui::kNoWindow, L"Delete?", L"Verify Deletion", ui::MB_YESNO); }));
  std::thread user([] {
    Hwnd box = AwaitModal();
    ui::RunOnUiThread([box] { ui::input::Close(box); });
  });
  EXPECT_TRUE(PumpUntil([&] { return result != -5; }));
  user.join();
  EXPECT_EQ(result.load(), ui::IDNO);
}

TEST_F(ThreadsTest, WorkerStoppedWhileItsSendWaitsUnwindsAndTheSendNeverRuns) {
  std::atomic<int> runs{0};
  Hwnd d = ui::CreateDialog(kTestDialog, ui::kNoWindow, recorder.Proc([&](Hwnd, unsigned msg, ui::WParam, ui::LParam) -> ui::LResult {
    if (msg == kPing) ++runs;
    return msg == ui::WM_INITDIALOG;
  }));
  std::atomic<bool> waiting{false}, after{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    waiting = true;
    ui::SendMessage(d, kPing);  // the user-interface thread is not pumping
    after = true;
  }));
  while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  threads::StopWorker();  // returns only once the worker has unwound
  EXPECT_FALSE(after);
  EXPECT_FALSE(threads::WorkerRunning());
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(runs.load(), 0);
}

TEST_F(ThreadsTest, WorkerStoppedInAModalDialogClosesItAndItsProcedureIsNotCalledAgain) {
  Hwnd owner = MakeDialog();
  std::atomic<int> calls_after_stop{0};
  std::atomic<bool> stopped{false}, after{false};
  ui::DlgProc proc = [&](Hwnd, unsigned msg, ui::WParam, ui::LParam) -> ui::LResult {
    if (stopped) ++calls_after_stop;
    return msg == ui::WM_INITDIALOG;
  };
  ASSERT_TRUE(threads::StartWorker([&] {
    ui::DialogBox(kTestDialog, owner, proc);
    after = true;
  }));
  Hwnd dlg = ui::kNoWindow;
  // The stop comes from the user-interface thread while the dialog's nested
  // loop runs (an Abort pressed in the program).
  std::thread user([&] {
    dlg = AwaitModal();
    ui::RunOnUiThread([&] {
      stopped = true;
      threads::StopWorker();
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return stopped && !threads::WorkerRunning() && ui::ModalWindows().empty(); }));
  user.join();
  EXPECT_NE(dlg, ui::kNoWindow);
  EXPECT_FALSE(ui::IsWindow(dlg));
  EXPECT_FALSE(after);
  EXPECT_EQ(calls_after_stop.load(), 0);
  EXPECT_TRUE(ui::IsWindowEnabled(owner));
}

TEST_F(ThreadsTest, WorkerStoppedInAMessageBoxUnwinds) {
  std::atomic<bool> after{false}, stopped{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    ui::MessageBox(ui::kNoWindow, L"Wait", L"Corvane", ui::MB_OK);
    after = true;
  }));
  std::thread user([&] {
    AwaitModal();
    ui::RunOnUiThread([&] {
      threads::StopWorker();
      stopped = true;
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return stopped && ui::ModalWindows().empty(); }));
  user.join();
  EXPECT_FALSE(after);
}

// The connection dialog's case: a worker's dialog whose procedure opens a
// modal window of its own (a prompt, on the user-interface thread), and a stop
// from inside that inner window's loop (Close pressed). The stop returns, both
// windows end, and the procedure finishes its call once the inner loop is left.
TEST_F(ThreadsTest, StopFromInsideAWindowOpenedByAWorkersDialogReturnsAndEndsBoth) {
  Hwnd owner = MakeDialog();
  std::atomic<bool> stopped{false}, after{false}, inner_returned{false};
  std::atomic<ui::LResult> inner_result{-5};
  ui::DlgProc proc = [&](Hwnd, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
    if (msg == ui::WM_COMMAND && ui::LoWord(wp) == kButton) {
      inner_result = ui::MessageBox(owner, L"Inner", L"Corvane", ui::MB_OK);
      inner_returned = true;
      return 1;
    }
    return msg == ui::WM_INITDIALOG;
  };
  ASSERT_TRUE(threads::StartWorker([&] {
    ui::DialogBox(kTestDialog, owner, proc);
    after = true;
  }));
  Hwnd dlg = ui::kNoWindow, box = ui::kNoWindow;
  std::thread user([&] {
    dlg = AwaitModal();
    ui::RunOnUiThread([&] { ui::input::Command(dlg, kButton, ui::BN_CLICKED); });
    box = AwaitModal(dlg);
    ui::RunOnUiThread([&] {
      threads::StopWorker();  // deadlocked here while the worker waited for the procedure
      stopped = true;
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return stopped && inner_returned && ui::ModalWindows().empty(); }));
  user.join();
  EXPECT_FALSE(after);
  EXPECT_FALSE(threads::WorkerRunning());
  EXPECT_EQ(inner_result.load(), ui::IDCANCEL);
  EXPECT_FALSE(ui::IsWindow(dlg));
  EXPECT_FALSE(ui::IsWindow(box));
  EXPECT_TRUE(ui::IsWindowEnabled(owner));
}

// A window the user opened on the user-interface thread while a worker's
// prompt shows (Options over a login prompt) is not the worker's: an Abort
// closes the prompt only; the other window stays open with its input. And a
// worker's prompt answered under such a window returns at once.
TEST_F(ThreadsTest, AWorkersPromptEndsAndReturnsOnItsOwnUnderAWindowOpenedLater) {
  Hwnd owner = MakeDialog();
  struct Case {
    const char* name;
    bool abort;
  } cases[] = {{"answered", false}, {"aborted", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<ui::LResult> worker_result{-5};
    std::atomic<bool> worker_done{false};
    ui::DlgProc prompt_proc = [](Hwnd h, unsigned msg, ui::WParam wp, ui::LParam) -> ui::LResult {
      if (msg == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) {
        ui::EndDialog(h, 3);
        return 1;
      }
      return msg == ui::WM_INITDIALOG;
    };
    ASSERT_TRUE(threads::StartWorker([&] {
      worker_result = ui::DialogBox(kTestDialog, owner, prompt_proc);
      worker_done = true;
    }));
    std::atomic<ui::LResult> options_result{-5};
    std::wstring options_text_after;
    Hwnd prompt = ui::kNoWindow, options = ui::kNoWindow;
    std::atomic<bool> options_open_when_worker_returned{false};
    std::thread user([&] {
      prompt = AwaitModal();
      // Options: opened from the main loop, above the worker's prompt.
      ui::RunOnUiThread([&] {
        options_result = ui::DialogBox(kTestDialog, ui::kNoWindow, prompt_proc);
      });
      options = AwaitModal(prompt);
      ui::RunOnUiThread([&] { ui::input::Type(options, kEdit, L"verbose"); });
      if (c.abort) {
        ui::RunOnUiThread([] { threads::StopWorker(); });
      } else {
        ui::RunOnUiThread([&] { ui::input::Command(prompt, ui::IDOK, ui::BN_CLICKED); });
      }
      options_open_when_worker_returned =
          Eventually([&] { return !threads::WorkerRunning(); }) && ui::IsWindow(options) && ui::IsWindowVisible(options);
      ui::RunOnUiThread([&] {
        options_text_after = ui::GetDlgItemText(options, kEdit);
        ui::input::Command(options, ui::IDOK, ui::BN_CLICKED);
      });
    });
    EXPECT_TRUE(PumpUntil([&] { return options_result != -5; }));
    user.join();
    EXPECT_TRUE(options_open_when_worker_returned);
    EXPECT_EQ(options_text_after, L"verbose");
    EXPECT_EQ(options_result.load(), 3);
    EXPECT_EQ(worker_done.load(), !c.abort);
    if (!c.abort) {
      EXPECT_EQ(worker_result.load(), 3);
    }
    EXPECT_FALSE(ui::IsWindow(prompt));
    EXPECT_TRUE(ui::ModalWindows().empty());
    EXPECT_TRUE(ui::IsWindowEnabled(owner));
    threads::StopWorker();
  }
}

TEST_F(ThreadsTest, KernelCallsAfterAStopRequestChangeNothing) {
  Hwnd d = MakeDialog();
  std::atomic<bool> go{false}, reached{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    while (!threads::StopRequested()) std::this_thread::yield();
    reached = true;
    ui::SetDlgItemText(d, kText, L"changed");  // throws before changing
    ui::ListBoxAdd(d, kList, L"x");
  }));
  threads::StopWorker();
  EXPECT_TRUE(reached);
  EXPECT_EQ(ui::GetDlgItemText(d, kText), L"Label");
  EXPECT_EQ(ui::ListBoxCount(d, kList), 0);
}

TEST_F(ThreadsTest, TimersPostWmTimerThroughTheLoop) {
  Hwnd d = MakeDialog();
  ASSERT_TRUE(ui::SetTimer(d, 10, 10));
  ASSERT_TRUE(PumpUntil([&] { return recorder.Has({ui::WM_TIMER, 10, 0}); }));
  EXPECT_TRUE(ui::KillTimer(d, 10));
  EXPECT_FALSE(ui::KillTimer(d, 10));
}

// Runs the loop while another thread sets a 10 ms timer once the loop sleeps
// (with a timer of its own due in own_timer_ms, or none); how long the timer
// took to arrive, or nullopt when it did not within 3 seconds.
std::optional<std::chrono::steady_clock::duration> TimerFromAnotherThread(Hwnd d, unsigned own_timer_ms) {
  if (own_timer_ms != 0) ui::SetTimer(d, 20, own_timer_ms);
  std::atomic<bool> fired{false};
  std::thread other([&] {
    EXPECT_TRUE(Eventually([] { return ui::IsIdle(); }));
    ui::SetTimer(d, 21, 10);
    // Ends the loop below also when it sleeps through the timer.
    Eventually([&] { return fired.load(); }, 3000);
    ui::PostMessage(d, ui::WM_USER, 0, 0);
  });
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::duration> waited;
  ui::Message m;
  while (ui::GetMessage(m)) {
    if (m.msg == ui::WM_TIMER && m.wparam == 21 && !waited) {
      waited = std::chrono::steady_clock::now() - start;
      fired = true;
      ui::KillTimer(d, 21);
    }
    const bool last = m.msg == ui::WM_USER;
    ui::DispatchMessage(m);
    if (last) break;
  }
  other.join();
  return waited;
}

// The loop sleeps until woken, or until a later timer of its own: another
// thread's timer arrives at its own time all the same.
TEST_F(ThreadsTest, ATimerFromAnotherThreadWakesALoopAsleepUntilWoken) {
  const auto waited = TimerFromAnotherThread(MakeDialog(), 0);
  ASSERT_TRUE(waited.has_value());
  EXPECT_LT(*waited, std::chrono::seconds(3));
}

TEST_F(ThreadsTest, ATimerFromAnotherThreadWakesALoopAsleepUntilALaterTimer) {
  const auto waited = TimerFromAnotherThread(MakeDialog(), 60000);
  ASSERT_TRUE(waited.has_value());
  EXPECT_LT(*waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace uitest
