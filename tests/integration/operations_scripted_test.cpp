// The program against the scripted FTP server through the automation channel:
// a failing receive, a hostile listing, and Abort and Close in the middle of
// transfers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::UnixDir;
using ftptest::UnixFile;
using ftptest::UnixLink;


// Login, the host-type questions of the first listing, and that listing.
Dialogue ConnectDialogue(const std::string& path, const std::vector<std::string>& lines) {
  Dialogue d;
  ftptest::AddLogon(d);
  ftptest::AddFirstListing(d, path, " CWD DELE LIST MKD PASV PWD RETR RMD RNFR RNTO STOR", lines);
  return d;
}

class ScriptedTest : public ::testing::Test {
 protected:
  void StartAndConnect(Dialogue d) { opsint::StartAndConnect(app_, server_, std::move(d)); }
  // Waits until the device file holds at least size bytes.
  bool WaitForSize(const fs::path& p, std::uintmax_t size) {
    // 1000 rounds of 20 ms give up after about 20 seconds.
    for (int i = 0; i < 1000; ++i) {
      std::error_code ec;
      // The file may not exist yet. This overload then sets ec instead of throwing and returns the
      // largest value, which would pass the size test, so ec has to be checked as well.
      if (fs::file_size(p, ec) >= size && !ec) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  ScriptedFtpServer server_;
  App app_;
};

TEST_F(ScriptedTest, FailedRetrInTheMiddleOfThree) {
  Dialogue d = ConnectDialogue("/srv", {UnixFile("a", 5), UnixFile("b", 5), UnixFile("c", 5)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  AddRetr(d, "a", "first");
  // The refusal comes in place of the 150 reply, so no data follows. Nothing is scripted for c,
  // because the batch is expected to stop here.
  d.Expect("PASV").Pasv().Expect("RETR b").Reply("550 Failed to open file.");
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {0, 1, 2}));

  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();

  EXPECT_EQ(app_.Text(IDC_STATUS_OPERATION), "Error receiving");
  EXPECT_TRUE(app_.client.WaitForEvent("\"Error receiving\"", 1000));
  EXPECT_EQ(ReadBytes(app_.Device() / "a"), "first");
  EXPECT_FALSE(fs::exists(app_.Device() / "c"));
  // Comparing the whole list also shows that the refused b left no empty file behind.
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), std::vector<std::string>{"a"});
  EXPECT_EQ(app_.FindLog("RETR c"), -1);
}

// A listing that names "..", links named "..", and names holding "/" or "\".
TEST_F(ScriptedTest, HostileListingWritesNothingOutsideTheReceivingDirectory) {
  // Receiving into a subdirectory leaves room above it on the device, so a name that climbed out
  // with ".." would land where the scan below sees it.
  fs::create_directories(app_.Device() / "in");
  const std::vector<std::string> top = {UnixDir(".."), UnixLink("..", "/"), UnixDir("good"),
                                        UnixDir("up\\..\\.."), UnixDir("a/../../b"), UnixFile("../top.txt", 3)};
  Dialogue d = ConnectDialogue("/srv", top);
  // Only good is scripted, so a CWD to any other listed name would not fit the dialogue.
  d.Expect("CWD good").Reply("250 Directory successfully changed.");
  AddListing(d, "/srv/good",
             {UnixFile("ok.txt", 2), UnixFile("../escape.txt", 4), UnixFile("sub\\evil.txt", 4),
              UnixLink("..", "/etc"), UnixDir("..")},
             false);
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  AddRetr(d, "ok.txt", "ok");
  // The way back is the absolute path and not "CWD ..", which is checked again in the log at the
  // end.
  d.Expect("CWD /srv").Reply("250 Directory successfully changed.");
  AddListing(d, "/srv", top, true);
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.DoubleClick(IDC_LOCAL_DIRS, app_.Positions(IDC_LOCAL_DIRS, {"in"}).at(0)));
  ASSERT_EQ(app_.Text(IDC_LOCAL_PATH), "\\in\\");
  std::vector<int> all;
  // Selects whatever the list shows, so the test does not depend on which of the odd names are
  // displayed.
  for (std::size_t i = 0; i < app_.Items(IDC_REMOTE_DIRS).size(); ++i) all.push_back(static_cast<int>(i));
  ASSERT_TRUE(app_.Select(IDC_REMOTE_DIRS, all));

  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  // Receiving directories asks first; the transfer starts only after Yes.
  bool modal = false;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();

  // Only \in\good\ok.txt is new on the device.
  std::vector<std::string> device;
  for (const auto& e : fs::recursive_directory_iterator(app_.Device())) {
    std::string rel = fs::relative(e.path(), app_.Device()).generic_string();
    // Leaves out Temp and what is below it. rfind with position 0 matches at the start only, so
    // "Temp/x" is dropped while "Temp2" would still be counted.
    if (rel != "Temp" && rel.rfind("Temp/", 0) != 0) device.push_back(rel);
  }
  // The directory iterator gives no fixed order.
  std::sort(device.begin(), device.end());
  EXPECT_EQ(device, (std::vector<std::string>{"in", "in/good", "in/good/ok.txt"}));
  // "../top.txt" is not among these names: it is a file of the top listing, and only directories
  // were selected there.
  for (const char* name : {"up\\..\\..", "a/../../b", "../escape.txt", "sub\\evil.txt", ".."}) {
    EXPECT_TRUE(app_.Logged("Skipping remote name \"" + std::string(name) + "\": not usable as a local name"))
        << name;
  }
  EXPECT_EQ(app_.FindLogHolding("CWD up"), -1);
  EXPECT_EQ(app_.FindLogHolding("CWD a/"), -1);
  EXPECT_EQ(app_.FindLog("CWD .."), -1);
  EXPECT_TRUE(app_.Logged("1 file received, 1 directory created."));
  // The local pane went down into good for the receive and must be back where it started.
  EXPECT_EQ(app_.Text(IDC_LOCAL_PATH), "\\in\\");
}

// Abort while a 256 MiB file is served slowly: the data connection is closed,
// one reply read, the local side re-listed with the partial file, and the
// connection still serves a second RETR.
TEST_F(ScriptedTest, AbortDuringRetrLeavesAUsableConnection) {
  // 256 MiB in pieces of 64 KiB are 4096 pieces; at 20 ms each they take over 80 seconds, so the
  // abort comes long before the end.
  const std::size_t big = 256u << 20;
  Dialogue d = ConnectDialogue("/srv", {UnixFile("big.bin", big), UnixFile("small.bin", 5)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("RETR big.bin").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(std::string(big, 'B'), 64 * 1024, 20).DataClose();
  d.Reply("426 Failure writing network stream.");
  AddRetr(d, "small.bin", "small");
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"big.bin"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  // One MiB on the device proves that data is flowing. Aborting earlier could hit the time before
  // the data connection is in use.
  ASSERT_TRUE(WaitForSize(app_.Device() / "big.bin", 1u << 20));

  // Searches start from this count of log lines, so that nothing logged before the abort can
  // satisfy them.
  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.Command(IDC_ABORT));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();

  // Each position found is the start of the next search, which checks the order as well: waiting,
  // then the server's reply, then the line that reports it. The 550 in the program's own lines is
  // not the server's code, which is 426 here.
  const int waiting = app_.FindLogHolding("Waiting for Abort Response message. (550)", mark);
  ASSERT_GE(waiting, 0) << app_.LogTail();
  const int reply = app_.FindLog("426 Failure writing network stream.", waiting);
  EXPECT_GE(reply, 0) << app_.LogTail();
  EXPECT_GE(app_.FindLogHolding("Got abort response = 550", reply), 0);
  EXPECT_GE(app_.FindLogHolding("Remote Operation Aborted", mark), 0);
  const std::uintmax_t partial = fs::file_size(app_.Device() / "big.bin");
  EXPECT_GE(partial, 1u << 20);
  EXPECT_LT(partial, big);
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), std::vector<std::string>{"big.bin"});
  // The server saw its data connection closed under it.
  EXPECT_EQ(server_.Failures(), std::vector<std::string>{"data not taken by the client"});

  // The second receive uses the same control connection. It would read the wrong reply if the
  // abort had left the 426 unread.
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"small.bin"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  EXPECT_EQ(ReadBytes(app_.Device() / "small.bin"), "small");
}

// Abort while a file that replaces an existing one is coming in: the old file
// stays as it was and the temporary copy beside it is removed.
TEST_F(ScriptedTest, AbortDuringAReplacingRetrKeepsTheOldFile) {
  const std::size_t big = 256u << 20;
  // These 16 bytes have to survive, so they differ from the incoming data in both length and
  // content.
  WriteBytes(app_.Device() / "big.bin", "the old contents");
  Dialogue d = ConnectDialogue("/srv", {UnixFile("big.bin", big)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("RETR big.bin").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(std::string(big, 'B'), 64 * 1024, 20).DataClose();
  d.Reply("426 Failure writing network stream.");
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"big.bin"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  // The wait is on the temporary copy, because the existing file keeps its 16 bytes while the data
  // comes in and would never reach this size.
  ASSERT_TRUE(WaitForSize(app_.Device() / "~big.bin.part", 1u << 20));

  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.Command(IDC_ABORT));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();

  EXPECT_GE(app_.FindLogHolding("Kept the existing file big.bin; the incomplete copy was removed", mark), 0)
      << app_.LogTail();
  EXPECT_EQ(ReadBytes(app_.Device() / "big.bin"), "the old contents");
  EXPECT_FALSE(fs::exists(app_.Device() / "~big.bin.part"));
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), std::vector<std::string>{"big.bin"});
}

TEST_F(ScriptedTest, AbortDuringStorRelistsTheRemoteSide) {
  // At 16 KiB every 20 ms the server needs over 80 seconds for 64 MiB, so the send is still
  // running when it is aborted.
  WriteBytes(app_.Device() / "up.bin", std::string(64u << 20, 'U'));
  Dialogue d = ConnectDialogue("/srv", {});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("STOR up.bin").Reply("150 Ok to send data.");
  d.AcceptData().DataReceive(16 * 1024, 20).Reply("426 Failure reading network stream.");
  // The size is arbitrary, as only the name is checked. This listing is the one the program asks
  // for after the abort.
  AddListing(d, "/srv", {UnixFile("up.bin", 1000)}, true);
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"up.bin"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  ASSERT_TRUE(app_.client.WaitForLog("150 Ok to send data.", 20000)) << app_.LogTail();
  // The scripted server writes no file whose size could be watched, so a short pause after the 150
  // reply lets some data pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.Command(IDC_ABORT));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();

  const int aborted = app_.FindLogHolding("Remote Operation Aborted", mark);
  ASSERT_GE(aborted, 0) << app_.LogTail();
  // Searching from the abort line makes sure that this is the new listing and not the one made on
  // connecting.
  EXPECT_GE(app_.FindLog("LIST", aborted), 0) << app_.LogTail();
  EXPECT_EQ(app_.Items(IDC_REMOTE_FILES), std::vector<std::string>{"up.bin"});
}

// The remote MkDir button leaves Abort disabled; a tree send enables it, and
// its MKD holds no data connection.
TEST_F(ScriptedTest, AbortDuringMkdReadsNoAbortReply) {
  WriteBytes(app_.Device() / "Docs" / "a.txt", "alpha");
  Dialogue d = ConnectDialogue("/srv", {});
  // The gate holds back the reply until Release, so the abort falls within the MKD without relying
  // on timing.
  d.Expect("MKD Docs").Gate("mkd").Reply("257 \"/srv/Docs\" created");
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"Docs"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  bool modal = false;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  ASSERT_TRUE(app_.AnswerYes());
  // Abort while the server holds the MKD's reply.
  ASSERT_TRUE(server_.WaitGate("mkd")) << app_.LogTail();

  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.Command(IDC_ABORT));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  // Released only after the program is idle, which shows that the abort did not need the held
  // reply.
  server_.Release("mkd");
  EXPECT_GE(app_.FindLogHolding("Remote Operation Aborted", mark), 0) << app_.LogTail();
  // With no data connection to cut, there is no extra reply to wait for, and waiting for one would
  // stall.
  EXPECT_EQ(app_.FindLogHolding("Waiting for Abort Response message", mark), -1);
  // The idle layout is back after the tree's busy layout.
  EXPECT_TRUE(app_.Visible(IDC_LOCAL_DIRS));
  EXPECT_TRUE(app_.Enabled(IDC_LOCAL_CHDIR));
}

TEST_F(ScriptedTest, CloseDuringATransferSendsQuitAndExits) {
  const std::size_t big = 64u << 20;
  Dialogue d = ConnectDialogue("/srv", {UnixFile("big.bin", big)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("RETR big.bin").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend(std::string(big, 'B'), 64 * 1024, 20).DataClose();
  d.Reply("426 Failure writing network stream.");
  // QUIT is scripted after the 426, so the program has to finish the abort before it says goodbye.
  d.Expect("QUIT").Reply("221 Goodbye.");
  StartAndConnect(d);
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"big.bin"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  // 256 KiB are four of the server's pieces, enough to know that the transfer is under way.
  ASSERT_TRUE(WaitForSize(app_.Device() / "big.bin", 256u << 10));

  const int mark = static_cast<int>(app_.Log().size());
  // Expects a result of 0 within 20 seconds, although the file would need about 20 seconds to
  // arrive in full.
  EXPECT_EQ(app_.client.Close(20000), 0);

  const int aborting = app_.FindLogHolding("Aborting thread before closing/exiting", mark);
  ASSERT_GE(aborting, 0) << app_.LogTail();
  const int reply = app_.FindLog("426 Failure writing network stream.", aborting);
  EXPECT_GE(reply, 0) << app_.LogTail();
  EXPECT_GE(app_.FindLog("QUIT", reply), 0) << app_.LogTail();
  // The server runs on its own, so it gets time to take in the last command before the list is
  // read.
  server_.WaitDone(5000);
  std::vector<std::string> commands = server_.Commands();
  // back() on an empty vector is undefined, so this check has to be fatal.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "QUIT");
}

// A receive started by a drop; while it runs, a drop the other way is refused
// (the drop is greyed as the transfer buttons would be busy) and reaches
// nothing: no STOR, no busy line.
TEST_F(ScriptedTest, ADropWhileATransferRunsIsRefused) {
  WriteBytes(app_.Device() / "local.txt", "local");
  Dialogue d = ConnectDialogue("/srv", {UnixFile("slow.bin", 4)});
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  d.Expect("PASV").Pasv().Expect("RETR slow.bin").Reply("150 Opening BINARY mode data connection.");
  // Holding the server between accepting the connection and sending keeps the receive open for as
  // long as the test needs.
  d.AcceptData().Gate("receiving").DataSend("slow").DataClose().Reply("226 Transfer complete.");
  d.AwaitClose();
  StartAndConnect(d);
  const std::string drag = R"({"op":"drag","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_FILES) + R"(,"to":)" + std::to_string(IDC_LOCAL_FILES) + R"(})";
  const std::string back = R"({"op":"drag","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_FILES) + R"(,"to":)" + std::to_string(IDC_REMOTE_FILES) + R"(})";
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {0}));
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Request(drag)));
  ASSERT_TRUE(server_.WaitGate("receiving"));

  // A file is selected for the second drop, so that the refusal cannot be put down to an empty
  // selection.
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"local.txt"}));
  // The running receive is held at the gate, so any new log line would come from the refused drop.
  const std::size_t lines = app_.Log().size();
  EXPECT_EQ(app_.client.Request(back), R"({"error":"the drop is refused"})");
  EXPECT_EQ(app_.Log().size(), lines) << app_.LogTail();
  server_.Release("receiving");
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  // The receive goes on to its end unharmed by the refused drop.
  EXPECT_EQ(ReadBytes(app_.Device() / "slow.bin"), "slow");
  EXPECT_EQ(app_.FindLogHolding("STOR"), -1);
}

}  // namespace
}  // namespace opsint
