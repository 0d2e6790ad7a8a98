// The program driven through the automation channel for the transfer and file
// management tests: options, connecting, the lists' contents, selections and
// answers to prompts and questions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "support/automation_client.h"
#include "support/real_servers.h"
#include "support/scripted_ftp_server.h"

namespace opsint {

// Check boxes of the Options dialog.
enum : int {
  kReceiveUnique = IDC_RECEIVE_UNIQUE,
  kStoreUnique = IDC_STORE_UNIQUE,
  kPromptForName = IDC_PROMPT_FOR_NAME,
  kConfirmDelete = IDC_CONFIRM_DELETE,
  kPassiveMode = IDC_PASSIVE_MODE,
  kAskWhenExists = IDC_ASK_WHEN_EXISTS,
  kViewerField = IDC_VIEWER,
  kTransSizeField = IDC_TRANS_SIZE,
};

class App {
 public:
  corvane_test::AutomationClient client;
  // The server's address, typed into the connection dialog.
  std::string host = "127.0.0.1";

  bool Start();
  // Opens the Options dialog, clicks the given check boxes (each click toggles
  // it), types the viewer when given, sets the bytes per send (4096: no pacing)
  // and presses OK.
  bool SetOptions(const std::vector<int>& toggles, const std::string& viewer = "");
  // Connect through the connection dialog; true when the login succeeded.
  bool Connect(std::uint16_t port, const std::string& user, const std::string& password,
               const std::string& initial_dir = "");

  // Texts of the list rows / entries of a control of the main dialog.
  std::vector<std::string> Items(int id);
  std::string Text(int id);
  bool Enabled(int id);
  int SelectionMark(int id);
  bool Visible(int id);
  // Positions of names in a list; the test fails when one is missing.
  std::vector<int> Positions(int id, const std::vector<std::string>& names);
  bool Select(int id, const std::vector<int>& items);
  bool SelectNames(int id, const std::vector<std::string>& names) { return Select(id, Positions(id, names)); }
  bool Command(int id);
  bool DoubleClick(int id, int item);
  // Waits until no worker runs; true when idle. modal is set when a prompt or a
  // question waits for its answer.
  bool WaitIdle(int timeout_ms = 60000, bool* modal = nullptr);
  // The open prompt or question: its text (the static IDC_PROMPT_TEXT of a prompt, or the
  // message box text).
  std::string ActiveText();
  // Whether a control of the open prompt or question is enabled.
  bool ActiveEnabled(int id);
  bool AnswerPrompt(const std::string& text);  // types into IDC_PROMPT_ANSWER, presses OK
  bool CancelPrompt();
  bool AnswerYes();
  bool AnswerNo();

  // Log lines since the start, and whether one equals line.
  std::vector<std::string> Log() { return client.LogLines(); }
  bool Logged(const std::string& line);
  // The last count log lines, one a line, for failure messages.
  std::string LogTail(std::size_t count = 25);
  int CountLogged(const std::string& line);
  // Index of the first log line holding part at or after from; -1 when none.
  int FindLogHolding(const std::string& part, int from = 0);
  // Index of the first log line equal to line at or after from; -1 when none.
  int FindLog(const std::string& line, int from = 0);
  std::filesystem::path Device() const { return client.Root(); }
};

// Serves d from server, starts the program with passive mode and the toggles
// on, and logs on to the server as u/p.
void StartAndConnect(App& app, ftptest::ScriptedFtpServer& server, ftptest::Dialogue d,
                     const std::vector<int>& toggles = {});

// A test of the program against pyftpdlib on loopback; skipped where there is
// no pyftpdlib.
class PyftpdlibAppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Starts the program, switches passive mode and the toggles on, types the
  // viewer when given, and connects to dir.
  void StartAndConnect(const std::vector<int>& toggles = {}, const std::string& dir = "/",
                       const std::string& viewer = "");
  // Waits for a prompt or question and checks its text.
  void ExpectModal(const std::string& text);
  std::filesystem::path Host() const { return server_->upload_host_dir; }

  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

// Files and their checks.
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& p);
std::string RandomBytes(std::size_t size, unsigned seed);
// Relative path -> content of every regular file below dir.
std::vector<std::pair<std::string, std::string>> TreeFiles(const std::filesystem::path& dir);
// "" when both trees (as TreeFiles gives them) hold the same files with the same
// bytes, else the first difference: a name missing on one side, or the sizes
// and the first differing offset. Comparing the trees with EXPECT_EQ instead
// would print megabytes of file contents, and gtest's line diff of that output
// takes memory by the square of its length (many gigabytes for 8 MiB files).
std::string TreeDifference(const std::vector<std::pair<std::string, std::string>>& got,
                           const std::vector<std::pair<std::string, std::string>>& want);

}  // namespace opsint
