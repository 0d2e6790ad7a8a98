// Transfers that go on from a restart point: REST right before RETR or STOR, a
// receive that appends to its file, the announced size read either way, a cut
// resumed receive that leaves a valid prefix, a refused REST that moves no
// data, and a local file that changed size since the restart point was chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "state/program_options.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

const std::string kWhole = "hello world";

struct ResumeCase {
  const char* name;
  std::string local;       // the local file before (3 bytes, or another size)
  const char* rest_reply;  // the reply to REST 3
  std::string preliminary;
  std::string data;        // sent after RETR
  int result;
  std::string after;       // the local file afterwards
  bool refused;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

const ResumeCase kCases[] = {
    {"WholeSizeAnnounced", "hel", "350 Restarting at 3.", "150 Opening BINARY mode data connection for f (11 bytes).",
     "lo world", 2, kWhole, false},
    {"RestAnnounced", "hel", "350 Restarting at 3.", "150 Opening BINARY mode data connection for f (8 bytes).",
     "lo world", 2, kWhole, false},
    {"CutAgain", "hel", "350 Restarting at 3.", "150 Opening BINARY mode data connection for f (11 bytes).", "lo",
     0, "hello", false},
    {"RestRefused", "hel", "502 Command not implemented.", "", "", 0, "hel", true},
    {"LocalFileChanged", "he", "350 Restarting at 3.", "150 Here it comes.", "lo world", 0, "he", false},
};

class ResumeReceiveTest : public EngineTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeReceiveTest, GoesOnFromTheRestartPoint) {
  const ResumeCase& c = GetParam();
  program_options.passive_mode = 1;
  WriteDeviceFile(L"\\f", c.local);
  ScriptedFtpServer server;
  Dialogue d;
  d.Reply("220 hi").Expect("PASV").Pasv().Expect("REST 3").Reply(c.rest_reply);
  if (!c.refused) {
    d.Expect("RETR f").Reply(c.preliminary).AcceptData().DataSend(c.data).DataClose();
    d.Reply("226 Transfer complete.");
  }
  server.AddSession(d.Expect("NOOP").Reply("200 in step").AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGetFrom(ctrl_skt, L"\\", L"RETR f", L"f", 3, L'I'), c.result) << DumpLog();
  EXPECT_EQ(restart_refused, c.refused);
  EXPECT_EQ(ReadDeviceFile(L"\\f"), c.after);
  EXPECT_EQ(transfer_totals.files, c.result == 2 ? 1 : 0);
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 2) << DumpLog();
  CloseControl();
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << DumpLog();
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeReceiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ResumeSendTest = EngineTest;

TEST_F(ResumeSendTest, SendsTheFileFromTheRestartPointOn) {
  program_options.passive_mode = 1;
  WriteDeviceFile(L"\\f", kWhole);
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("REST 3").Reply("350 Restarting at 3.")
                        .Expect("STOR f").Reply("150 Ok to send data.")
                        .AcceptData().DataReceive().Reply("226 Transfer complete.")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoPutFrom(ctrl_skt, L"\\", L"STOR f", L"f", 3, L'I'), 2) << DumpLog();
  EXPECT_FALSE(restart_refused);
  CloseControl();
  server.WaitDone();
  EXPECT_EQ(server.ReceivedData(), std::vector<std::string>{kWhole.substr(3)});
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << DumpLog();
}

}  // namespace
