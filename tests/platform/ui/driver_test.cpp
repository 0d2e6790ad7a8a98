// The display-driver contract: coalesced updates with creations and
// destructions in order, one wake per batch of a worker's changes, modal
// presentation calls, and prompts nobody can answer.
#include <atomic>
#include <map>
#include <chrono>
#include <string>
#include <mutex>
#include <thread>

#include "platform/threads/threads.h"
#include "platform/ui/null_driver.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Hwnd;

class RecordingDriver : public ui::NullDriver {
 public:
  std::string Name() const override { return "recording"; }
  void Wake() override {
    ++wakes;
    NullDriver::Wake();
  }
  void Update(const std::vector<ui::WindowChange>& changes) override {
    EXPECT_TRUE(ui::IsUiThread());
    // Read before taking m_: a worker's Wake holds the kernel lock and waits for m_.
    std::vector<std::pair<Hwnd, std::wstring>> texts;
    for (const auto& c : changes) {
      if (c.what & ui::kChangeText) texts.emplace_back(c.window, ui::GetWindowText(c.window));
    }
    std::lock_guard lock(m_);
    updates.push_back(changes);
    for (auto& [w, text] : texts) texts_shown[w] = std::move(text);
  }
  void ModalStarted(Hwnd w) override { modal_log.push_back({true, w}); }
  void ModalEnded(Hwnd w) override { modal_log.push_back({false, w}); }
  bool CanAnswerPrompts() const override { return answers; }
  ui::Size ScreenSize() const override { return {320, 240}; }
  ui::Size BaseUnits() const override { return {6, 12}; }
  int MeasureText(std::wstring_view t) const override { return 5 * static_cast<int>(t.size()); }
  void MessageBeep(ui::Beep) override { ++beeps; }
  void LogLine(std::wstring_view t) override { logs.emplace_back(t); }
  void EchoText(std::wstring_view t) override { echoes.emplace_back(t); }

  std::vector<std::vector<ui::WindowChange>> Updates() {
    std::lock_guard lock(m_);
    return updates;
  }
  // The text a window had when the driver last took a text change of it.
  std::wstring TextShown(Hwnd w) {
    std::lock_guard lock(m_);
    return texts_shown[w];
  }
  std::atomic<int> wakes{0};
  std::atomic<int> beeps{0};
  bool answers = true;
  std::vector<std::vector<ui::WindowChange>> updates;
  std::map<Hwnd, std::wstring> texts_shown;
  std::vector<std::pair<bool, Hwnd>> modal_log;
  std::vector<std::wstring> logs, echoes;

 private:
  std::mutex m_;
};

class DriverTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto d = std::make_unique<RecordingDriver>();
    driver = d.get();
    ui::InstallDriver(std::move(d));
  }
  void TearDown() override {
    threads::StopWorker();
    UiTest::TearDown();
    ui::ShutdownDriver();
  }
  // Every change the driver was given for w, or'ed together.
  unsigned ChangesOf(Hwnd w) {
    unsigned what = 0;
    for (const auto& batch : driver->Updates()) {
      for (const auto& c : batch) {
        if (c.window == w) what |= c.what;
      }
    }
    return what;
  }
  RecordingDriver* driver = nullptr;
};

TEST_F(DriverTest, UpdatesCarryCreationsChangesAndDestructionsInOrder) {
  Hwnd d = MakeDialog();
  Hwnd edit = ui::GetDlgItem(d, kEdit);
  // The driver's base units place the controls.
  EXPECT_EQ(ui::GetWindowRect(edit).left, 4 * 6 / 4);
  EXPECT_EQ(ui::GetWindowRect(edit).top, 14 * 12 / 8);
  PumpUntil([] { return false; }, 20);
  EXPECT_TRUE(ChangesOf(d) & ui::kChangeCreated);
  EXPECT_TRUE(ChangesOf(edit) & ui::kChangeCreated);
  driver->updates.clear();

  ui::SetDlgItemText(d, kEdit, L"one");
  ui::SetDlgItemText(d, kEdit, L"two");
  ui::ListBoxAdd(d, kList, L"x");
  PumpUntil([] { return false; }, 20);
  EXPECT_EQ(ChangesOf(edit), static_cast<unsigned>(ui::kChangeText));
  EXPECT_TRUE(ChangesOf(ui::GetDlgItem(d, kList)) & ui::kChangeItems);
  // Two texts in a row are one change for the driver.
  int edit_entries = 0;
  for (const auto& batch : driver->Updates()) {
    for (const auto& c : batch) edit_entries += c.window == edit;
  }
  EXPECT_EQ(edit_entries, 1);
  driver->updates.clear();

  ui::DestroyWindow(d);
  PumpUntil([] { return false; }, 20);
  EXPECT_TRUE(ChangesOf(d) & ui::kChangeDestroyed);
  EXPECT_FALSE(ChangesOf(edit) & ui::kChangeText);
}

TEST_F(DriverTest, AWorkersManyChangesWakeTheDriverOncePerBatch) {
  Hwnd d = MakeDialog();
  PumpUntil([] { return false; }, 20);
  const int before = driver->wakes;
  std::atomic<bool> done{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    for (int i = 0; i < 1000; ++i) ui::SetDlgItemText(d, kText, (i & 1) ? L"a" : L"b");
    done = true;
  }));
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The user-interface thread did not take the batch: one wake for all.
  EXPECT_EQ(driver->wakes - before, 1);
  PumpUntil([] { return false; }, 20);
  EXPECT_TRUE(ChangesOf(ui::GetDlgItem(d, kText)) & ui::kChangeText);
}

TEST_F(DriverTest, AWorkersStreamOfChangesIsShownInBatchesEndingWithTheLastText) {
  // A byte count shown for every piece of a transfer: the display follows it
  // while it runs, in a batch at most every 20 ms, and ends on the last text.
  Hwnd d = MakeDialog();
  const Hwnd label = ui::GetDlgItem(d, kText);
  PumpUntil([] { return false; }, 20);
  driver->updates.clear();
  std::atomic<bool> done{false};
  int changes = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(threads::StartWorker([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) ui::SetDlgItemText(d, kText, std::to_wstring(++changes));
    done = true;
  }));
  PumpUntil([&] { return done.load(); }, 5000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  int batches_during = 0;
  for (const auto& batch : driver->Updates()) {
    for (const auto& c : batch) batches_during += c.window == label;
  }
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(ui::GetWindowText(label), std::to_wstring(changes));
  EXPECT_EQ(driver->TextShown(label), std::to_wstring(changes));  // the last text is shown
  EXPECT_GT(changes, 1000);
  EXPECT_GE(batches_during, 2) << "the display must follow a running stream";
  EXPECT_LE(batches_during, ms / 20 + 3) << changes << " changes in " << ms << " ms";
}

TEST_F(DriverTest, ADestroyedControlIsNotFoundAgain) {
  Hwnd d = MakeDialog();
  const Hwnd edit = ui::GetDlgItem(d, kEdit);
  ASSERT_NE(edit, ui::kNoWindow);
  ui::SetDlgItemText(d, kEdit, L"seen");  // found, and remembered
  ui::DestroyWindow(edit);
  EXPECT_EQ(ui::GetDlgItem(d, kEdit), ui::kNoWindow);
  ui::SetDlgItemText(d, kEdit, L"gone");
  EXPECT_EQ(ui::GetDlgItemText(d, kEdit), L"");
  EXPECT_EQ(ui::GetDlgItemText(d, kText), L"Label");
}

TEST_F(DriverTest, AQueueThatNeverRunsDryStillUpdatesTheDisplay) {
  constexpr unsigned kStep = ui::WM_USER + 7;
  int steps = 0;
  int updates_seen_during_stream = 0;
  Hwnd d = ui::CreateDialog(kTestDialog, ui::kNoWindow, [&](Hwnd h, unsigned msg, ui::WParam, ui::LParam) -> ui::LResult {
    if (msg != kStep) return msg == ui::WM_INITDIALOG;
    ++steps;
    ui::SetDlgItemText(h, kText, std::to_wstring(steps));
    // Each step posts the next, so the queue is never empty for 300 ms.
    if (!driver->Updates().empty()) ++updates_seen_during_stream;
    static auto end = std::chrono::steady_clock::now();
    if (steps == 1) end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    if (std::chrono::steady_clock::now() < end) ui::PostMessage(h, kStep);
    return 1;
  });
  PumpUntil([] { return false; }, 20);
  driver->updates.clear();
  ui::PostMessage(d, kStep);
  PumpUntil([&] { return steps > 0 && updates_seen_during_stream > 0; }, 2000);
  EXPECT_GT(updates_seen_during_stream, 0);
}

TEST_F(DriverTest, ModalWindowsArePresentedAndEnded) {
  Hwnd owner = MakeDialog();
  std::atomic<int> result{-5};
  ASSERT_TRUE(threads::StartWorker([&] { result = ui::MessageBox(owner, L"Sure?", L"Verify Deletion", ui::MB_YESNO); }));
  std::thread user([] {
    Hwnd box = AwaitModal();
    ui::RunOnUiThread([box] { ui::input::Command(box, ui::IDNO, ui::BN_CLICKED); });
  });
  EXPECT_TRUE(PumpUntil([&] { return result != -5; }));
  user.join();
  EXPECT_EQ(result.load(), ui::IDNO);
  ASSERT_EQ(driver->modal_log.size(), 2u);
  EXPECT_TRUE(driver->modal_log[0].first);
  EXPECT_FALSE(driver->modal_log[1].first);
  EXPECT_EQ(driver->modal_log[0].second, driver->modal_log[1].second);
}

TEST_F(DriverTest, PromptsNobodyCanAnswerAreCancelledAtOnce) {
  driver->answers = false;
  EXPECT_FALSE(ui::CanPrompt());
  Hwnd owner = MakeDialog();
  int init_calls = 0;
  EXPECT_EQ(ui::DialogBox(kTestDialog, owner, [&](Hwnd, unsigned msg, ui::WParam, ui::LParam) -> ui::LResult {
              init_calls += msg == ui::WM_INITDIALOG;
              return 1;
            }),
            0);
  EXPECT_EQ(init_calls, 0);
  EXPECT_EQ(ui::MessageBox(owner, L"Sure?", L"Corvane", ui::MB_YESNO), ui::IDNO);
  EXPECT_EQ(ui::MessageBox(owner, L"Note", L"Corvane", ui::MB_OK), ui::IDCANCEL);
  ui::OpenFileRequest r;
  EXPECT_FALSE(ui::GetOpenFileName(r));
  EXPECT_TRUE(ui::ModalWindows().empty());
  EXPECT_TRUE(driver->modal_log.empty());
}

TEST_F(DriverTest, LogLinesEchoAndBeepsReachTheDriver) {
  Hwnd d = MakeDialog();
  ui::SetEchoControl(kText);
  ui::EmitLogLine(L"Local Hostname: vm");
  ui::SetDlgItemText(d, kText, L"Receive failed");
  ui::SetDlgItemText(d, kText, L"Receive failed");  // unchanged: no second echo
  ui::SetDlgItemText(d, kEdit, L"not echoed");
  ui::MessageBeep(ui::Beep::Exclamation);
  EXPECT_EQ(driver->logs, std::vector<std::wstring>{L"Local Hostname: vm"});
  EXPECT_EQ(driver->echoes, std::vector<std::wstring>{L"Receive failed"});
  EXPECT_EQ(driver->beeps.load(), 1);
}

}  // namespace
}  // namespace uitest
