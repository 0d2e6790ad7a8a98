// The engine fixture: the capture driver that keeps log lines and beeps and
// answers prompts and questions from queues, fresh engine state per test, and
// the control connection to a scripted server.
#include "engine_fixture.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <thread>
#include <memory>
#include <mutex>
#include <sstream>

#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/transfer.h"
#include "local/local_dir.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "platform/threads/threads.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/input.h"
#include "platform/ui/platform.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace enginetest {
namespace {

// Guards the capture state below, which the driver's callbacks and the test's accessors both use.
// The mutex is not recursive, so code that holds it must not call LogLines, Beeps or another
// accessor.
std::mutex capture_lock;
std::vector<std::wstring> captured;
int beeps = 0;
std::string beep_kinds;
std::deque<std::optional<std::wstring>> prompt_answers;
// Stays true after the last queued answer is taken. With one answer queued and two prompts shown,
// the second prompt still counts as answerable and gets Cancel.
bool answering = false;
int prompts_shown = 0;
std::deque<int> button_answers;
std::vector<std::wstring> question_texts;

constexpr int kAnswerField = IDC_PROMPT_ANSWER;
constexpr int kQuestionText = IDC_CERT_TEXT;

// Takes one queue entry per dialog at once but applies it later from the message loop. Buttons go
// before texts when both queues are filled, and with both empty the dialog is cancelled.
void AnswerPrompt(ui::Hwnd dialog) {
  std::optional<std::wstring> answer;
  // Zero means that no button was queued, so a queued id of 0 would be used up and end in Cancel.
  int button = 0;
  {
    // The inner scope releases the lock before anything is posted, because the question lambda
    // locks the same mutex.
    std::lock_guard<std::mutex> hold(capture_lock);
    ++prompts_shown;
    if (!button_answers.empty()) {
      button = button_answers.front();
      button_answers.pop_front();
    } else if (!prompt_answers.empty()) {
      answer = prompt_answers.front();
      prompt_answers.pop_front();
    }
  }
  if (button != 0) {
    ui::RunOnUiThread([dialog, button] {
      // The text is read before the press, since the press may end the dialog and its controls
      // with it.
      std::wstring text = ui::GetDlgItemText(dialog, kQuestionText, 8000);
      {
        // Held for the push only: the command below may run code that logs or beeps, and those
        // callbacks take this lock.
        std::lock_guard<std::mutex> hold(capture_lock);
        question_texts.push_back(text);
      }
      ui::input::Command(dialog, button, 0);
    });
    return;
  }
  // Answered from the loop, after the kernel has finished showing the dialog.
  ui::RunOnUiThread([dialog, answer] {
    if (answer) {
      ui::input::Type(dialog, kAnswerField, *answer);
      ui::input::Command(dialog, ui::IDOK, 0);
    } else {
      ui::input::Command(dialog, ui::IDCANCEL, 0);
    }
  });
}

// Keeps log lines and beeps and answers prompts; the loop never sleeps.
class CaptureDriver : public ui::NullDriver {
 public:
  std::string Name() const override { return "capture"; }
  void Wake() override {}
  void WaitForWork(int) override {}
  void ModalStarted(ui::Hwnd window) override { AnswerPrompt(window); }
  bool CanAnswerPrompts() const override {
    std::lock_guard<std::mutex> hold(capture_lock);
    // Queued buttons count without setting answering, so this turns false once the last button is
    // taken, unless text answers were queued too.
    return answering || !button_answers.empty();
  }
  ui::Size BaseUnits() const override { return {6, 12}; }
  void MessageBeep(ui::Beep kind) override {
    std::lock_guard<std::mutex> hold(capture_lock);
    ++beeps;
    // Every kind other than Information is kept as 'e'.
    beep_kinds.push_back(kind == ui::Beep::Information ? 'i' : 'e');
  }
  void LogLine(std::wstring_view text) override {
    std::lock_guard<std::mutex> hold(capture_lock);
    // Builds an owned string, as the view may not outlive the call.
    captured.emplace_back(text);
  }
};

void InstallCaptureOnce() {
  // SetUp calls this for each test, but the driver and the socket start-up belong to the whole
  // process. The plain flag relies on calls from one thread.
  static bool installed = false;
  if (installed) return;
  installed = true;
  ui::InstallDriver(std::make_unique<CaptureDriver>());
  net::Startup(1, 1);
}

}  // namespace

std::vector<std::wstring> LogLines() {
  std::lock_guard<std::mutex> hold(capture_lock);
  // Returns a copy, so a test can walk the lines while a worker goes on logging.
  return captured;
}

int BeepCount() {
  std::lock_guard<std::mutex> hold(capture_lock);
  return beeps;
}

// Leaves the answer queues, the question texts and the prompt count alone, so OpenControl can call
// it after answers have been queued.
void ResetCapture() {
  std::lock_guard<std::mutex> hold(capture_lock);
  captured.clear();
  beeps = 0;
  beep_kinds.clear();
}

std::string Beeps() {
  std::lock_guard<std::mutex> hold(capture_lock);
  return beep_kinds;
}

void QueuePromptAnswers(std::vector<std::optional<std::wstring>> answers) {
  std::lock_guard<std::mutex> hold(capture_lock);
  prompt_answers.assign(answers.begin(), answers.end());
  // Replaces whatever was left in the queue; an empty list turns answering off.
  answering = !prompt_answers.empty();
  prompts_shown = 0;
}

void QueueButtonAnswers(std::vector<int> button_ids) {
  std::lock_guard<std::mutex> hold(capture_lock);
  button_answers.assign(button_ids.begin(), button_ids.end());
  question_texts.clear();
  // The count is shared with QueuePromptAnswers, so queueing either kind restarts it.
  prompts_shown = 0;
}

std::vector<std::wstring> QuestionTexts() {
  std::lock_guard<std::mutex> hold(capture_lock);
  return question_texts;
}

int PromptsShown() {
  std::lock_guard<std::mutex> hold(capture_lock);
  return prompts_shown;
}

void RunOnWorker(std::function<void()> body) {
  // If the worker does not start, the assertion returns before the loop, which would otherwise
  // wait for a quit that nobody posts.
  ASSERT_TRUE(threads::StartWorker([body] {
    body();
    // Posted only after the body has returned; this is what ends the loop below.
    ui::RunOnUiThread([] { ui::PostQuitMessage(0); });
  }));
  ui::Message msg;
  while (ui::GetMessage(msg)) ui::DispatchMessage(msg);
  // The body has returned; joining the finished thread leaves nothing behind.
  threads::StopWorker();
  // The prompt count and question texts are kept for the test to check after the run.
  std::lock_guard<std::mutex> hold(capture_lock);
  answering = false;
  button_answers.clear();
}

void EngineTest::SetUp() {
  InstallCaptureOnce();
  session_profile = SessionProfile{};
  session_profile.Host = L"127.0.0.1";
  session_profile.Uid = L"joe";
  session_profile.Pwd = L"secret";
  session_profile.Timeout = 2;
  program_options = ProgramOptions{};
  program_options.verbose = 1;
  program_options.TransSize = 4096;
  // -1 stands for no socket, the value OpenControl checks for after connecting.
  ctrl_skt = data_skt = listen_skt = -1;
  in_command = 0;
  abort_requested = false;
  connected = false;
  control_closed = false;
  ResetServerFeatures();
  reply_pending = false;
  last_reply_code = 0;
  reply_text.clear();
  current_type = L'A';
  local_cwd = L"\\";
  transfer_totals = TransferTotals{};
  // The process id and test name keep test processes that run at the same time out of each other's
  // directories.
  root_ = std::filesystem::temp_directory_path() /
          ("corvane-ftp-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "Temp");
  files::SetRoot(root_);
  ResetCapture();
}

// Runs even when an assertion ended the test early. Files are closed before the directory is
// removed.
void EngineTest::TearDown() {
  CloseControl();
  CloseTransferFiles();
  std::filesystem::remove_all(root_);
}

void EngineTest::UseServer(const ftptest::ScriptedFtpServer& server) {
  session_profile.FtpPort = server.port();
}

void EngineTest::OpenControl(const ftptest::ScriptedFtpServer& server, const wchar_t* host) {
  UseServer(server);
  ctrl_skt = ConnectControl(host != nullptr ? std::wstring(host) : text::Widen(server.address()));
  ASSERT_NE(ctrl_skt, -1) << DumpLog();
  // GetReply gives the first digit of the code, so a greeting of 220 yields 2. A failed assertion
  // here leaves only this function, not the calling test.
  ASSERT_EQ(GetReply(ctrl_skt), 2) << DumpLog();
  connected = true;
  // Drops the lines of the control connection, so tests see only what their own commands log.
  ResetCapture();
}

// Leaves server_features and the last reply text untouched, so tests can still check them after
// closing.
void EngineTest::CloseControl() {
  data_skt = CloseSocket(data_skt);
  listen_skt = CloseSocket(listen_skt);
  ctrl_skt = CloseSocket(ctrl_skt);
  connected = false;
  control_closed = false;
  reply_pending = false;
}

void EngineTest::Finish(ftptest::ScriptedFtpServer& server) {
  // Must come before WaitDone: the scripts end by awaiting this close.
  CloseControl();
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << DumpLog();
}

int EngineTest::CountLog(std::wstring_view line) const {
  int n = 0;
  for (const auto& l : LogLines())
    if (l == line) ++n;
  return n;
}

bool EngineTest::LogHasPrefix(std::wstring_view prefix) const {
  // A line shorter than the prefix compares unequal, and an empty prefix matches any line.
  for (const auto& l : LogLines())
    if (l.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

std::string EngineTest::DumpLog() const {
  std::string out = "log:\n";
  for (const auto& l : LogLines()) out += "  " + text::ToUtf8(l) + "\n";
  return out;
}

std::filesystem::path EngineTest::HostPath(const std::wstring& device_path) const {
  // The result is dereferenced directly, so the path must be one that ToHost can map.
  return *files::ToHost(device_path);
}

void EngineTest::WriteDeviceFile(const std::wstring& device_path, const std::string& bytes) const {
  std::ofstream out(HostPath(device_path), std::ios::binary);
  out << bytes;
}

std::string EngineTest::ReadDeviceFile(const std::wstring& device_path) const {
  // A missing file reads as an empty string, so comparing with "" does not prove that the file
  // exists.
  std::ifstream in(HostPath(device_path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace enginetest
