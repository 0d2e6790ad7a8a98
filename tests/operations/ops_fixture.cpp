// The operations fixture: the recording driver for log lines and echoed status
// texts, the main dialog on the kernel, the scripted login, and the device-file
// and list-selection helpers.
#include "ops_fixture.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "listing/host_types.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "operations/tree_state.h"
#include "platform/files/device_fs.h"
#include "platform/text/encoding.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/platform.h"
#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace opstest {
namespace {

// Guards both vectors below. Readers get copies made under it, so a test can loop over its copy
// while further lines are recorded.
std::mutex records_lock;
std::vector<std::wstring> log_lines;
std::vector<std::wstring> echo_texts;

// A display driver with no display that keeps what the log and the echo
// control hand it.
class RecordingDriver : public ui::NullDriver {
 public:
  std::string Name() const override { return "recording"; }
  bool CanAnswerPrompts() const override { return false; }
  void LogLine(std::wstring_view text) override {
    std::lock_guard<std::mutex> hold(records_lock);
    log_lines.emplace_back(text);
  }
  void EchoText(std::wstring_view text) override {
    std::lock_guard<std::mutex> hold(records_lock);
    echo_texts.emplace_back(text);
  }
};

// The driver stays installed for the whole process, and the records outlive each test with it;
// that is why SetUp has to clear them.
void InstallRecorderOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ui::InstallDriver(std::make_unique<RecordingDriver>());
}

// Passes notifications on to the file list code, which takes the Notify structure behind lp; a
// zero lp is never dereferenced.
ui::LResult FixtureDlgProc(ui::Hwnd dlg, unsigned msg, ui::WParam, ui::LParam lp) {
  if (msg == ui::WM_INITDIALOG) return 1;
  if (msg == ui::WM_NOTIFY && lp != 0) return FileListNotify(dlg, *reinterpret_cast<const ui::Notify*>(lp));
  return 0;
}

}  // namespace

std::vector<std::wstring> LogLines() {
  std::lock_guard<std::mutex> hold(records_lock);
  return log_lines;
}

std::vector<std::wstring> EchoTexts() {
  std::lock_guard<std::mutex> hold(records_lock);
  return echo_texts;
}

void ClearRecords() {
  std::lock_guard<std::mutex> hold(records_lock);
  log_lines.clear();
  echo_texts.clear();
}

// Compares whole lines, not parts of them, so an expected text must hold its counts and
// punctuation exactly.
bool HasLogLine(const std::wstring& line) {
  std::vector<std::wstring> lines = LogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The user and password must stay the same as those Login puts in the profile. Tests append their
// own steps to the returned dialogue.
ftptest::Dialogue LoginDialogue() {
  ftptest::Dialogue d;
  d.Reply("220 scripted ready").Expect("USER u").Reply("331 password please").Expect("PASS p").Reply(
      "230 logged in");
  return d;
}

// The order matters: the device root must be set before the local listing reads it, and the dialog
// must exist before its lists get columns and rows.
void OperationsTest::SetUp() {
  InstallRecorderOnce();
  // Process id and test name keep test processes running side by side apart; remove_all drops what
  // an earlier run with the same id may have left.
  root_ = std::filesystem::temp_directory_path() /
          ("corvane-ops-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "Temp");
  files::SetRoot(root_);
  // Options and profile are globals that outlast a test, so each test starts from fresh ones.
  // Passive mode is on because the scripted transfers expect PASV.
  program_options = ProgramOptions{};
  program_options.passive_mode = 1;
  session_profile = SessionProfile{};
  main_dialog = ui::CreateDialog(resources::kDlgMain102, ui::kNoWindow, FixtureDlgProc);
  // If this fails, the test body is skipped but TearDown still runs, which is why it checks the
  // window before destroying it.
  ASSERT_NE(main_dialog, ui::kNoWindow);
  SetupFileColumns(main_dialog, IDC_LOCAL_FILES);
  SetupFileColumns(main_dialog, IDC_REMOTE_FILES);
  SetLocalDirectory(L"\\");
  ListLocalDirectory(local_cwd);
  // Comes last, so that lines logged by the setup itself are not taken for the test's own.
  ClearRecords();
}

void OperationsTest::TearDown() {
  // A test that left early through an ASSERT may still hold its connection; -1 stands for no
  // socket.
  if (ctrl_skt != -1) ctrl_skt = CloseSocket(ctrl_skt);
  connected = false;
  if (main_dialog != ui::kNoWindow) ui::DestroyWindow(main_dialog);
  main_dialog = ui::kNoWindow;
  ui::SetEchoControl(0);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Connects and logs in but asks for no listing; a test that needs the remote lists filled calls
// DoDirList afterwards.
void OperationsTest::Login(ftptest::ScriptedFtpServer& server) {
  session_profile.Host = text::Widen(server.address());
  session_profile.FtpPort = server.port();
  session_profile.Uid = L"u";
  session_profile.Pwd = L"p";
  ctrl_skt = DoConnect(session_profile.Host);
  ASSERT_NE(ctrl_skt, -1);
  // Set after connecting, so that the host counts as UNIX whatever the login left in the profile.
  session_profile.Type = TYPE_UNIX;
  host_type_detected = true;
}

// Call this after DoDirList and the selection, since lines logged by those would otherwise stay
// among the records of the transfer.
void OperationsTest::ResetTreeCounts() {
  transfer_totals = TransferTotals{};
  dirs_created = 0;
  ClearRecords();
}

// Makes missing parent directories too, so "Notes/Old/c.txt" is enough to build a tree. The
// temporary stream is closed at the end of its statement, before any operation can read the file.
void OperationsTest::WriteFile(const std::string& relative, const std::string& bytes) {
  std::filesystem::path p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A missing file gives an empty string, the same as an empty one; use Exists to tell them apart.
std::string OperationsTest::ReadFile(const std::string& relative) {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool OperationsTest::Exists(const std::string& relative) { return std::filesystem::exists(root_ / relative); }

// Lists directories as well as files, so an empty directory shows up in the result.
std::vector<std::string> OperationsTest::DeviceTree() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    std::string rel = std::filesystem::relative(entry.path(), root_).generic_string();
    if (rel == "Temp" || rel.starts_with("Temp/")) continue;
    paths.push_back(rel);
  }
  // Directory iteration has no fixed order, and tests compare the result with a literal list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Index -1 first clears the whole selection. Names are compared exactly with column 0, a name that
// is not in the list is passed over silently, and the selection mark ends on the last matching
// row.
void OperationsTest::SelectFileRows(int list_id, const std::vector<std::wstring>& names) {
  ui::ListViewSetSelected(main_dialog, list_id, -1, false);
  for (int row = 0; row < ui::ListViewCount(main_dialog, list_id); ++row) {
    std::wstring text = ui::ListViewItemText(main_dialog, list_id, row, 0);
    if (std::find(names.begin(), names.end(), text) != names.end()) {
      ui::ListViewSetSelected(main_dialog, list_id, row, true);
      ui::ListViewSetSelectionMark(main_dialog, list_id, row);
    }
  }
}

// The list box counterpart of SelectFileRows: the old selection is dropped first, and every entry
// with a given name is selected.
void OperationsTest::SelectDirectories(int list_id, const std::vector<std::wstring>& names) {
  ui::ListBoxSetSelected(main_dialog, list_id, -1, false);
  for (int i = 0; i < ui::ListBoxCount(main_dialog, list_id); ++i) {
    if (std::find(names.begin(), names.end(), ui::ListBoxText(main_dialog, list_id, i)) != names.end()) {
      ui::ListBoxSetSelected(main_dialog, list_id, i, true);
    }
  }
}

}  // namespace opstest
