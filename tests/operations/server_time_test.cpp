// A received file takes the server's modification time (the listing's modify
// fact, else MDTM) once it has arrived whole, and only then; a file whose size
// the listing did not give is asked for its SIZE first, and a receive shorter
// than that size fails.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/features.h"
#include "listing/dir_list.h"
#include "operations/receive.h"
#include "ops_fixture.h"
#include "platform/ui/controls.h"
#include "state/app.h"
#include "resources/ids.h"

namespace opstest {
namespace {

using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixFile;

constexpr std::int64_t k20200102030405 = 1577934245;

class ServerTimeTest : public OperationsTest {
 protected:
  std::int64_t ModifiedAt(const std::string& relative) {
    struct stat st {};
    EXPECT_EQ(stat((root_ / relative).c_str(), &st), 0) << relative;
    return static_cast<std::int64_t>(st.st_mtime);
  }
  void MlsdListing(Dialogue& d, const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    d.Expect("PWD").Reply("257 \"/srv\" is the current directory");
    d.Expect("PASV").Pasv().Expect("MLSD").Reply("150 listing").AcceptData().DataSend(data).DataClose();
    d.Reply("226 done");
  }
};

TEST_F(ServerTimeTest, MdtmTimeIsSetOnAWholeReceiveAndNotAskedForAFailedOne) {
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixFile("a", 3), UnixFile("b", 3)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "a", "AAA");
  d.Expect("MDTM a").Reply("213 20200102030405");
  d.Expect("PASV").Pasv().Expect("RETR b").Reply("150 here").AcceptData().DataSend("B").DataClose();
  d.Reply("426 Connection closed; transfer aborted.");
  d.AwaitClose();
  ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();
  Login(server);
  server_features.mdtm = true;
  DoDirList();
  SelectFileRows(IDC_REMOTE_FILES, {L"a", L"b"});

  ReceiveSelectedFiles();

  EXPECT_EQ(ReadFile("a"), "AAA");
  EXPECT_EQ(ModifiedAt("a"), k20200102030405);
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "MDTM b"), 0);
}

TEST_F(ServerTimeTest, TheListedModifyFactNeedsNoCommandAndAnUnlistedSizeIsAsked) {
  Dialogue d = LoginDialogue();
  MlsdListing(d, {"type=file;size=3;modify=20200102030405; listed", "type=file;modify=20200102030405; sizeless"});
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "listed", "LLL");
  // No size was listed: SIZE (in the binary type) before the RETR.
  d.Expect("SIZE sizeless").Reply("213 2");
  AddRetr(d, "sizeless", "SS");
  d.AwaitClose();
  ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();
  Login(server);
  server_features.mlst = server_features.mdtm = server_features.size = true;
  DoDirList();
  SelectFileRows(IDC_REMOTE_FILES, {L"listed", L"sizeless"});

  ReceiveSelectedFiles();

  EXPECT_EQ(ModifiedAt("listed"), k20200102030405);
  EXPECT_EQ(ModifiedAt("sizeless"), k20200102030405);
  // The progress of the last file took its size from SIZE.
  EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_TRANSFER_PROGRESS).rfind(L"100% of 2 bytes", 0), 0u)
      << ui::GetDlgItemText(main_dialog, IDC_TRANSFER_PROGRESS);
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.starts_with("MDTM") || c == "SIZE listed"; }),
            0);
}

TEST_F(ServerTimeTest, DataShorterThanTheExactSizeIsAFailedReceive) {
  Dialogue d = LoginDialogue();
  MlsdListing(d, {"type=file;size=5;modify=20200102030405; five"});
  d.Expect("TYPE I").Reply("200 Binary");
  // The data ends after three bytes, and the server still says all is well.
  AddRetr(d, "five", "abc");
  d.AwaitClose();
  ScriptedFtpServer server;
  server.AddSession(d);
  server.Start();
  Login(server);
  server_features.mlst = server_features.mdtm = true;
  DoDirList();
  SelectFileRows(IDC_REMOTE_FILES, {L"five"});

  ReceiveSelectedFiles();

  EXPECT_TRUE(HasLogLine(L"Received 3 of the file's 5 bytes: transfer failed"));
  EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), L"Error receiving");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

}  // namespace
}  // namespace opstest
