// In-process fixture for the operations: a device root in a temporary
// directory, the main dialog on the kernel (no display), a recording display
// driver for the log lines and echoed status texts, and a login to the scripted
// FTP server. The operations run on the test's own thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/listing_dialogue.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace opstest {

// Log lines and texts of the echo control seen since the last Clear.
std::vector<std::wstring> LogLines();
std::vector<std::wstring> EchoTexts();
void ClearRecords();
bool HasLogLine(const std::wstring& line);

// The dialogue a login takes: greeting, USER u, PASS p.
ftptest::Dialogue LoginDialogue();
using ftptest::AddListing;

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Logs in to server (which must have been started) as UNIX host, passive mode.
  void Login(ftptest::ScriptedFtpServer& server);
  // Writes a device file (path relative to the root, "/" separated).
  void WriteFile(const std::string& relative, const std::string& bytes);
  std::string ReadFile(const std::string& relative);
  bool Exists(const std::string& relative);
  // Every path under the device root except Temp, "/" separated, sorted.
  std::vector<std::string> DeviceTree();
  // Selects the rows of a file list view whose names are given.
  void SelectFileRows(int list_id, const std::vector<std::wstring>& names);
  void SelectDirectories(int list_id, const std::vector<std::wstring>& names);
  // Before a tree transfer: zero totals, no directories created, no records.
  void ResetTreeCounts();

  std::filesystem::path root_;
};

}  // namespace opstest
