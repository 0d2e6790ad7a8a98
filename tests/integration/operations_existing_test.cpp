// Ask When a File Exists against the scripted server through the automation
// channel: each answer of the question for a receive and a send (Overwrite,
// Resume, Skip, Rename), Resume after a refused REST, "for all", and Abort
// while the question is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "operations_app.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;
using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixFile;


const std::string kWhole = "hello world";  // the source: 11 bytes
const std::string kPrefix = "hel";         // what is already at the target

// Login with a FEAT that offers resuming (or not), and the first listing.
Dialogue ConnectDialogue(const std::vector<std::string>& lines, bool offers_rest = true) {
  Dialogue d;
  d.Reply("220 scripted server").Expect("USER u").Reply("331 Password required.");
  d.Expect("PASS p").Reply("230 Login successful.");
  if (offers_rest)
    d.Expect("FEAT").ReplyLines({"211-Features:", " REST STREAM", " SIZE", "211 End"});
  d.Expect("PWD").Reply("257 \"/srv\" is the current directory");
  d.Expect("HELP").ReplyLines({"214-The following commands are recognized.", " LIST PASV PWD RETR STOR", "214 Help OK."});
  d.Expect("SYST").Reply("215 UNIX Type: L8");
  std::string data;
  for (const std::string& line : lines) data += line + "\r\n";
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 Here comes the directory listing.").AcceptData();
  d.DataSend(data).DataClose().Reply("226 Directory send OK.");
  return d;
}

struct AnswerCase {
  const char* name;
  int button;
  const char* rest_reply;  // the reply to REST 3 after Resume; nullptr: no REST
  std::string target;      // the target file afterwards
  std::string renamed;     // "b.txt" afterwards ("" when not made)
  const char* logged;      // a line the log must hold
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

const AnswerCase kCases[] = {
    {"Overwrite", IDC_EXISTS_OVERWRITE, nullptr, kWhole, "", "Receiving a.txt as a.txt (1 of 1)"},
    {"Resume", IDC_EXISTS_RESUME, "350 Restarting at 3.", kWhole, "", "Resuming a.txt at byte 3 of 11"},
    {"ResumeRefused", IDC_EXISTS_RESUME, "502 REST not implemented.", kWhole, "",
     "The server cannot resume a.txt: receiving it whole"},
    {"Skip", ui::IDCANCEL, nullptr, kPrefix, "", "Skipping a.txt: it already exists"},
    {"Rename", IDC_EXISTS_RENAME, nullptr, kPrefix, kWhole, "Receiving a.txt as b.txt (1 of 1)"},
};

class ExistingFileTest : public ::testing::TestWithParam<AnswerCase> {
 protected:
  void StartAndConnect(Dialogue d) { opsint::StartAndConnect(app_, server_, std::move(d), {kAskWhenExists}); }
  // The question is open: its text, and whether Resume may be pressed.
  void ExpectQuestion(const std::string& text, bool resume) {
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal) << app_.LogTail();
    EXPECT_EQ(app_.ActiveText(), text);
    EXPECT_EQ(app_.ActiveEnabled(IDC_EXISTS_RESUME), resume);
  }
  void Press(int id) { ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Command("active", id))); }
  void Finish() {
    bool modal = true;
    ASSERT_TRUE(app_.WaitIdle(20000, &modal));
    EXPECT_FALSE(modal) << app_.ActiveText();
    server_.WaitDone(5000);
    EXPECT_EQ(server_.Failures(), std::vector<std::string>{}) << app_.LogTail();
  }

  ScriptedFtpServer server_;
  App app_;
};

// The data of each answer for a receive over a 3-byte prefix of the 11-byte file.
Dialogue ReceiveDialogue(const AnswerCase& c) {
  Dialogue d = ConnectDialogue({UnixFile("a.txt", kWhole.size())});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("SIZE a.txt").Reply("213 11");
  if (c.rest_reply != nullptr) {
    d.Expect("PASV").Pasv().Expect("REST 3").Reply(c.rest_reply);
    if (c.rest_reply[0] == '3') {
      d.Expect("RETR a.txt").Reply("150 Opening BINARY mode data connection.");
      d.AcceptData().DataSend(kWhole.substr(3)).DataClose().Reply("226 Transfer complete.");
    } else {
      AddRetr(d, "a.txt", kWhole);
    }
  } else if (c.button != ui::IDCANCEL) {
    AddRetr(d, "a.txt", kWhole);
  }
  return d.AwaitClose();
}

TEST_P(ExistingFileTest, ReceiveOverAnExistingFile) {
  const AnswerCase& c = GetParam();
  WriteBytes(app_.Device() / "a.txt", kPrefix);
  StartAndConnect(ReceiveDialogue(c));
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device (3 bytes; the server's file has 11 bytes).", true);
  Press(c.button);
  if (c.button == IDC_EXISTS_RENAME) {
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal);
    // A name that would leave the directory is asked again.
    ASSERT_TRUE(app_.AnswerPrompt("../b.txt"));
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal) << app_.LogTail();
    EXPECT_EQ(app_.ActiveText(), "Enter new local file name for a.txt:");
    ASSERT_TRUE(app_.AnswerPrompt("b.txt"));
  }
  Finish();
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), c.target);
  if (c.renamed.empty()) {
    EXPECT_FALSE(fs::exists(app_.Device() / "b.txt"));
  } else {
    EXPECT_EQ(ReadBytes(app_.Device() / "b.txt"), c.renamed);
  }
  EXPECT_TRUE(app_.Logged(c.logged)) << app_.LogTail();
  // No temporary copy is left beside the file.
  for (const auto& entry : fs::directory_iterator(app_.Device()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// The same answers for a send of the 11-byte file over its 3-byte remote prefix.
Dialogue SendDialogue(const AnswerCase& c) {
  Dialogue d = ConnectDialogue({UnixFile("a.txt", kPrefix.size())});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("SIZE a.txt").Reply("213 3");
  const std::string target = c.button == IDC_EXISTS_RENAME ? "b.txt" : "a.txt";
  if (c.button == IDC_EXISTS_RENAME) d.Expect("SIZE b.txt").Reply("550 No such file.");
  if (c.button != ui::IDCANCEL) {
    d.Expect("PASV").Pasv();
    if (c.rest_reply != nullptr) d.Expect("REST 3").Reply(c.rest_reply);
    if (c.rest_reply != nullptr && c.rest_reply[0] != '3') d.Expect("PASV").Pasv();
    d.Expect("STOR " + target).Reply("150 Ok to send data.");
    d.AcceptData().DataReceive().Reply("226 Transfer complete.");
    if (c.rest_reply != nullptr && c.rest_reply[0] == '3') d.Expect("SIZE a.txt").Reply("213 11");
  }
  AddListing(d, "/srv", {UnixFile("a.txt", kWhole.size())}, true);
  return d.AwaitClose();
}

TEST_P(ExistingFileTest, SendOverAnExistingFile) {
  const AnswerCase& c = GetParam();
  WriteBytes(app_.Device() / "a.txt", kWhole);
  StartAndConnect(SendDialogue(c));
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  ExpectQuestion("a.txt already exists on the server (3 bytes; the device's file has 11 bytes).", true);
  Press(c.button);
  if (c.button == IDC_EXISTS_RENAME) {
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal);
    ASSERT_TRUE(app_.AnswerPrompt("b.txt"));
  }
  Finish();
  std::vector<std::string> sent;
  if (c.button != ui::IDCANCEL) sent.push_back(c.rest_reply != nullptr && c.rest_reply[0] == '3' ? kWhole.substr(3) : kWhole);
  EXPECT_EQ(server_.ReceivedData(), sent);
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), kWhole);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExistingFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ExistingFileOnceTest : public ExistingFileTest {};

// "For all": one question for two existing files, both skipped; a server
// without REST STREAM gets no SIZE and the question offers no Resume.
TEST_F(ExistingFileOnceTest, SkipForAllAsksOnceWithoutResumeWhenTheServerCannot) {
  WriteBytes(app_.Device() / "a.txt", kPrefix);
  WriteBytes(app_.Device() / "b.txt", kPrefix);
  Dialogue d = ConnectDialogue({UnixFile("a.txt", 11), UnixFile("b.txt", 11)}, false);
  StartAndConnect(d.AwaitClose());
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt", "b.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device.", false);
  // Resume cannot be chosen while it is not offered.
  EXPECT_FALSE(corvane_test::AutomationClient::Ok(app_.client.Command("active", IDC_EXISTS_RESUME)));
  ExpectQuestion("a.txt already exists on the device.", false);
  Press(IDC_EXISTS_FOR_ALL);
  Press(ui::IDCANCEL);
  Finish();
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), kPrefix);
  EXPECT_EQ(ReadBytes(app_.Device() / "b.txt"), kPrefix);
  EXPECT_TRUE(app_.Logged("Skipping b.txt: it already exists")) << app_.LogTail();
}

// Abort while the question waits: the local file stays as it was and the
// connection serves the next command.
TEST_F(ExistingFileOnceTest, AbortDuringTheQuestionLeavesTheFile) {
  WriteBytes(app_.Device() / "a.txt", kPrefix);
  Dialogue d = ConnectDialogue({UnixFile("a.txt", 11)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("SIZE a.txt").Reply("213 11");
  d.Expect("SIZE a.txt").Reply("213 11");
  AddRetr(d, "a.txt", kWhole);
  StartAndConnect(d.AwaitClose());
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device (3 bytes; the server's file has 11 bytes).", true);
  // The command bar's Abort: the main dialog is disabled under the question.
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(
      app_.client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + "}")));
  ASSERT_TRUE(app_.client.WaitForLog("Remote Operation Aborted\n")) << app_.LogTail();
  bool modal = true;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  EXPECT_FALSE(modal);
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), kPrefix);
  // Asked again, Overwrite now replaces it.
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device (3 bytes; the server's file has 11 bytes).", true);
  Press(IDC_EXISTS_OVERWRITE);
  Finish();
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), kWhole);
}

}  // namespace
}  // namespace opsint

namespace opsint {
namespace {

// A server that answers REST with 350 and then sends the whole file from its
// first byte: the file grows past the server's size, and goes back to what it
// was before the receive.
TEST_F(ExistingFileOnceTest, ResumeThatTheServerIgnoredLeavesThePrefix) {
  WriteBytes(app_.Device() / "a.txt", kPrefix);
  Dialogue d = ConnectDialogue({UnixFile("a.txt", 11)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("SIZE a.txt").Reply("213 11");
  d.Expect("PASV").Pasv().Expect("REST 3").Reply("350 Restarting at 3.");
  d.Expect("RETR a.txt").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(kWhole).DataClose().Reply("226 Transfer complete.");
  StartAndConnect(d.AwaitClose());
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device (3 bytes; the server's file has 11 bytes).", true);
  Press(IDC_EXISTS_RESUME);
  Finish();
  EXPECT_TRUE(app_.Logged("a.txt has 14 bytes after resuming, the server's file 11: receive failed"))
      << app_.LogTail();
  EXPECT_EQ(ReadBytes(app_.Device() / "a.txt"), kPrefix);
}

// Abort in the middle of a resumed receive: the file is the prefix it had plus
// what arrived since, a valid start of the server's file to resume from again.
TEST_F(ExistingFileOnceTest, AbortDuringAResumedReceiveLeavesAValidPrefix) {
  WriteBytes(app_.Device() / "a.txt", kPrefix);
  Dialogue d = ConnectDialogue({UnixFile("a.txt", 11)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("SIZE a.txt").Reply("213 11");
  d.Expect("PASV").Pasv().Expect("REST 3").Reply("350 Restarting at 3.");
  d.Expect("RETR a.txt").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend("lo w").Gate("held").Reply("426 Connection closed; transfer aborted.");
  StartAndConnect(d.AwaitClose());
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ExpectQuestion("a.txt already exists on the device (3 bytes; the server's file has 11 bytes).", true);
  Press(IDC_EXISTS_RESUME);
  ASSERT_TRUE(server_.WaitGate("held"));
  // The abort waits for the server's reply, which the gate holds until then.
  std::thread abort([this] {
    corvane_test::AutomationClient::Ok(
        app_.client.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + "}"));
  });
  const bool waiting = app_.client.WaitForLog("Waiting for Abort Response message. (550)");
  server_.Release("held");
  abort.join();
  ASSERT_TRUE(waiting) << app_.LogTail();
  ASSERT_TRUE(app_.client.WaitForLog("Remote Operation Aborted\n")) << app_.LogTail();
  bool modal = true;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  EXPECT_FALSE(modal);
  const std::string now = ReadBytes(app_.Device() / "a.txt");
  EXPECT_GE(now.size(), kPrefix.size());
  EXPECT_EQ(now, kWhole.substr(0, now.size()));
}

}  // namespace
}  // namespace opsint
