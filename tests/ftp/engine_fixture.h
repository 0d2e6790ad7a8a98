// The fixture of the engine's transcript tests: a driver that keeps every log
// line and beep, fresh engine state and options, a temporary device root, and
// a scripted server to talk to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace enginetest {

// The log lines kept since the last Reset (any thread).
std::vector<std::wstring> LogLines();
int BeepCount();
// The sounds played since the last Reset: 'i' information, 'e' exclamation.
std::string Beeps();
void ResetCapture();
// Answers the next prompts in order: a text is typed into the answer field and
// OK pressed; nullopt presses Cancel. While answers are queued, prompts can be
// answered (ui::CanPrompt() is true). Returns how many prompts were shown.
void QueuePromptAnswers(std::vector<std::optional<std::wstring>> answers);
int PromptsShown();
// Answers the next dialogs that show a question (control IDC_CERT_TEXT) by pressing the
// buttons given, in order; the question texts are kept for QuestionTexts.
void QueueButtonAnswers(std::vector<int> button_ids);
std::vector<std::wstring> QuestionTexts();
// Runs body on the worker thread while this (user-interface) thread runs the
// message loop, until the body has returned.
void RunOnWorker(std::function<void()> body);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Points the session at the server (127.0.0.1 and its port).
  void UseServer(const ftptest::ScriptedFtpServer& server);
  // A control connection to the server (at host, by default the server's own
  // address) whose greeting has been read, as after a login: ctrl_skt set,
  // connected true.
  void OpenControl(const ftptest::ScriptedFtpServer& server, const wchar_t* host = nullptr);
  void CloseControl();
  // Closes the control connection, then the server must have run its whole
  // script without a failure.
  void Finish(ftptest::ScriptedFtpServer& server);

  std::vector<std::wstring> Log() const { return LogLines(); }
  int CountLog(std::wstring_view line) const;
  bool LogHas(std::wstring_view line) const { return CountLog(line) > 0; }
  // True when some log line begins with prefix.
  bool LogHasPrefix(std::wstring_view prefix) const;
  std::string DumpLog() const;

  // A device path's host file.
  std::filesystem::path HostPath(const std::wstring& device_path) const;
  void WriteDeviceFile(const std::wstring& device_path, const std::string& bytes) const;
  std::string ReadDeviceFile(const std::wstring& device_path) const;

  std::filesystem::path root_;
};

}  // namespace enginetest
