// The main dialog fixture: the capture driver that keeps log lines and cancels
// prompts, a fresh kernel and state per test, and the main window, command bar
// and main dialog built as the program builds them.
#include "shell_fixture.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/threads/threads.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "shell/main_dialog.h"
#include "shell/scroll.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace shelltest {
namespace {

// Builds and tears down the main dialog in-process for the shell tests. Build clears what an
// earlier build left, resets the engine's globals, starts a fresh kernel with the capture driver,
// points the file and registry layers at a temporary folder, and only then creates the windows.
// Log lines reach the driver and collect in one list, which the tests read through LogLines,
// CountLog and DumpLog. The lock guards that list because worker threads may log while a test
// reads.
std::mutex capture_lock;
std::vector<std::wstring> captured;

// Keeps the log lines; nobody can answer a prompt, so message boxes end at once
// as cancelled (IDNO for a Yes/No question).
class CaptureDriver : public ui::NullDriver {
 public:
  std::string Name() const override { return "capture"; }
  // Nothing to do here, because WaitForWork sleeps for 5 ms at most and new work is noticed soon
  // anyway.
  void Wake() override {}
  void WaitForWork(int timeout_ms) override {
    // A negative timeout becomes 5 ms and longer ones are cut to 5, so 1000 sleeps 5 ms while 2
    // sleeps 2 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms < 0 ? 5 : std::min(timeout_ms, 5)));
  }
  bool CanAnswerPrompts() const override { return false; }
  void LogLine(std::wstring_view text) override {
    std::lock_guard<std::mutex> hold(capture_lock);
    captured.emplace_back(text);
  }
};

// Other tests of this program reset the kernel and install drivers of their
// own, so every test starts from a fresh kernel with this driver.
void FreshKernel() {
  // Networking is started once for the whole process. If the start fails the flag stays false, and
  // the next build tries again.
  static bool net_started = false;
  if (!net_started) net_started = net::Startup(1, 1) == 0;
  ui::ResetKernelForTests();
  ui::InstallDriver(std::make_unique<CaptureDriver>());
}

ui::LResult TestWindowProc(ui::Hwnd w, unsigned msg, ui::WParam wp, ui::LParam lp) {
  return ui::DefWindowProc(w, msg, wp, lp);
}

void ResetState() {
  // The worker is stopped before anything else, since it may still be using the sockets, files and
  // flags that are reset below.
  if (threads::WorkerRunning()) threads::StopWorker();
  SetBusy(false);
  worker_context = WorkerContext{};
  // The return value replaces the handle, so the global does not go on naming a closed socket.
  // Build runs this function twice in a row, through TearDown and directly, so it has to work on
  // state that is already reset.
  data_skt = CloseSocket(data_skt);
  listen_skt = CloseSocket(listen_skt);
  ctrl_skt = CloseSocket(ctrl_skt);
  CloseTransferFiles();
  connected = false;
  connecting = false;
  in_command = 0;
  abort_requested = false;
  last_reply_code = 0;
  scroll_pos = 0;
}

}  // namespace

std::vector<std::wstring> LogLines() {
  std::lock_guard<std::mutex> hold(capture_lock);
  // Returns a copy made under the lock, so callers can loop over it while the driver adds more
  // lines.
  return captured;
}

void ResetLog() {
  std::lock_guard<std::mutex> hold(capture_lock);
  captured.clear();
}

bool WaitUntil(const std::function<bool()>& pred, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the time, so it is checked at least once even with a timeout of
  // 0.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void MainDialogTest::Build(bool large) {
  // Needed because a test may call Build again after SetUp. On the first call the handles and
  // root_ are still empty, so only the state reset does any work.
  TearDown();
  ResetState();
  FreshKernel();
  session_profile = SessionProfile{};
  session_profile.Timeout = 5;
  program_options = ProgramOptions{};
  large_screen = large;
  // The process id keeps test programs running side by side apart. Repeated builds within one test
  // get the same path, which is why the folder is removed before it is created.
  root_ = std::filesystem::temp_directory_path() /
          ("corvane-shell-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "device" / "Temp");
  files::SetRoot(root_ / "device");
  registry::SetFile(root_ / "registry.reg");

  // The same class name is registered on every build and TearDown does not unregister it, so this
  // relies on the kernel reset in FreshKernel.
  ASSERT_TRUE(ui::RegisterClass({L"SHELLTEST", TestWindowProc}));
  window_ = ui::CreateWindow(L"SHELLTEST", L"Corvane");
  main_window = window_;
  command_bar = ui::CommandBarCreate(window_, 1);
  ui::CommandBarInsertMenu(command_bar, resources::MainMenu());
  ASSERT_TRUE(ui::CommandBarAddBitmap(command_bar, 101, 4));
  ASSERT_TRUE(ui::CommandBarAddButtons(command_bar, {{-1, 0, true, L""},
                                         {0, IDC_CONNECT, true, L"Connect"},
                                         {1, IDC_DISCONNECT, false, L"Disconnect"},
                                         {3, IDC_ABORT, false, L"Abort"},
                                         {2, IDC_OPTIONS, true, L"Options"}}));
  // Nothing here assigns main_dialog; the check below expects it to hold the new handle by the
  // time CreateDialog returns.
  dialog_ = ui::CreateDialog(large ? resources::kDlgMain102 : resources::kDlgMain202, window_,
                             MainDlgProc);
  ASSERT_NE(dialog_, ui::kNoWindow);
  ASSERT_EQ(main_dialog, dialog_);
  // Drops the lines logged during the build, so a test counts only its own.
  ResetLog();
}

void MainDialogTest::TearDown() {
  ResetState();
  // A test may have closed the windows itself, hence the IsWindow checks. The dialog goes before
  // the window that owns it.
  if (dialog_ != ui::kNoWindow && ui::IsWindow(dialog_)) ui::DestroyWindow(dialog_);
  if (window_ != ui::kNoWindow && ui::IsWindow(window_)) ui::DestroyWindow(window_);
  dialog_ = window_ = ui::kNoWindow;
  main_dialog = main_window = command_bar = ui::kNoWindow;
  if (!root_.empty()) std::filesystem::remove_all(root_);
}

int MainDialogTest::CountLog(std::wstring_view line) const {
  int n = 0;
  // Only lines equal to the whole text count; a line that merely contains it does not.
  for (const auto& l : LogLines()) n += (l == line);
  return n;
}

std::string MainDialogTest::DumpLog() const {
  std::string out = "log:\n";
  for (const auto& l : LogLines()) out += "  " + text::Narrow(l) + "\n";
  return out;
}

void MainDialogTest::Command(int id, unsigned code) {
  ui::SendMessage(dialog_, ui::WM_COMMAND, ui::MakeWParam(id, code), 0);
}

}  // namespace shelltest
