// EPSV and EPRT against scripted servers: an IPv6 server gets them, an IPv4
// server gets EPSV only after it refused PASV, and a bad EPSV reply fails the
// transfer with a log line while the session stays in step.
#include <gtest/gtest.h>

#include <chrono>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/transfer.h"
#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "state/program_options.h"
#include "support/real_servers.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

class ExtendedDataTest : public EngineTest {
 protected:
  // One name serves both sides: Retr(L"a") sends "RETR a" and the bytes land in \a, where the
  // tests read them. The result is 2 after a 226 reply and 0 when the transfer fails.
  int Retr(const std::wstring& name) { return DoGet(ctrl_skt, L"\\", L"RETR " + name, name, name, L'I'); }
};

// Appends one download to the script and returns the same dialogue for chaining. The data
// connection is closed before the 226, since that close marks the end of the file.
Dialogue& Serve(Dialogue& d, const std::string& name, const std::string& data) {
  return d.Expect("RETR " + name).Reply("150 here it comes").AcceptData().DataSend(data).DataClose()
      .Reply("226 done");
}

TEST(EpsvReplyTest, OnlyThePortBetweenThreeAndOneDelimitersIsTaken) {
  struct Case {
    const wchar_t* text;
    int port;  // -1: refused
    const wchar_t* why;
  };
  // The delimiter may be another character than the bar, but not a digit or a space. With '1'
  // allowed, "(1112121)" would read as port 212. 65535 is the highest port, and 65536 must be
  // refused rather than wrap to 0. "000000021" is refused although its value is 21.
  const Case cases[] = {
      {L"229 Entering Extended Passive Mode (|||2121|)", 2121, L""},
      {L"229 Entering Extended Passive Mode (!!!65535!).", 65535, L""},
      {L"229 (|||1|)", 1, L""},
      {L"229 Entering Extended Passive Mode |||2121|", -1, L"no \"(\""},
      {L"229 (|||0|)", -1, L"the port is out of range"},
      {L"229 (|||65536|)", -1, L"the port is out of range"},
      {L"229 (|||000000021|)", -1, L"the port is out of range"},
      {L"229 (|2|::1|2121|)", -1, L"it names a protocol or an address"},
      {L"229 (||::1|2121|)", -1, L"it names a protocol or an address"},
      {L"229 (|||)", -1, L"no port"},
      {L"229 (|||21x21|)", -1, L"no closing delimiter"},
      {L"229 (|||2121)", -1, L"no closing delimiter"},
      {L"229 (|||2121|", -1, L"no closing delimiter"},
      {L"229 (1112121)", -1, L"no delimiter"},
      {L"229 ( 2121 )", -1, L"no delimiter"},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a parse that reports success without storing a port is
    // caught.
    std::uint16_t port = 7;
    std::wstring_view why;
    EXPECT_EQ(ParseEpsvReply(c.text, &port, &why), c.port >= 0) << text::ToUtf8(c.text);
    if (c.port >= 0) EXPECT_EQ(port, c.port) << text::ToUtf8(c.text);
    // Accepted replies must leave the reason empty.
    EXPECT_EQ(why, c.why) << text::ToUtf8(c.text);
  }
}

// An IPv4 server that accepts PASV never sees EPSV; one that refuses it (500,
// then XPASV refused too, or 502) gets EPSV, and so do the connection's later
// passive transfers, without PASV again.
TEST_F(ExtendedDataTest, Ipv4ServerGetsEpsvOnlyAfterRefusingPasv) {
  struct Case {
    const char* name;
    // The length picks the script: two refusals mean that XPASV is tried after PASV, one means
    // that EPSV follows PASV directly.
    std::vector<std::string> refusal;  // replies to PASV (and XPASV); empty: PASV works
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"accepted", {}, {"PASV", "RETR a", "PASV", "RETR b"}},
      {"500", {"500 PASV not understood", "500 XPASV not understood"},
       {"PASV", "XPASV", "EPSV", "RETR a", "EPSV", "RETR b"}},
      {"502", {"502 not implemented"}, {"PASV", "EPSV", "RETR a", "EPSV", "RETR b"}},
  };
  program_options.passive_mode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not per case, so what the previous server left behind is
    // cleared here.
    ResetServerFeatures();
    enginetest::ResetCapture();
    ScriptedFtpServer server;
    Dialogue d;
    d.Reply("220 hi");
    if (c.refusal.empty()) {
      // The two files differ in content, so data delivered to the wrong transfer would show.
      Serve(d.Expect("PASV").Pasv(), "a", "first");
      Serve(d.Expect("PASV").Pasv(), "b", "second");
    } else {
      d.Expect("PASV").Reply(c.refusal[0]);
      if (c.refusal.size() > 1) d.Expect("XPASV").Reply(c.refusal[1]);
      Serve(d.Expect("EPSV").Epsv(), "a", "first");
      Serve(d.Expect("EPSV").Epsv(), "b", "second");
    }
    server.AddSession(d.AwaitClose());
    server.Start();
    OpenControl(server);
    // The script holds no TYPE command, so current_type is set to the type Retr asks for, in place
    // of the 'A' from SetUp.
    current_type = L'I';
    EXPECT_EQ(Retr(L"a"), 2) << DumpLog();
    EXPECT_EQ(Retr(L"b"), 2) << DumpLog();
    EXPECT_EQ(ReadDeviceFile(L"\\a"), "first");
    EXPECT_EQ(ReadDeviceFile(L"\\b"), "second");
    // The case name doubles as the reply code in the log line, so in a refusing case it must equal
    // the code of the first refusal.
    const std::wstring refused = text::Format(L"The server refused PASV (%s): trying EPSV", text::Widen(c.name));
    // One line for two transfers: the second goes straight to EPSV and has no refusal to report.
    EXPECT_EQ(CountLog(refused), c.refusal.empty() ? 0 : 1) << DumpLog();
    Finish(server);
    EXPECT_EQ(server.Commands(), c.commands);
    EXPECT_EQ(server.DataLocalAddresses(), (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
  }
}

TEST_F(ExtendedDataTest, Ipv6ServerGetsEpsvInPassiveAndEprtInActiveMode) {
  std::string why;
  // A host without an IPv6 loopback address skips the test instead of failing it.
  if (!ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
  std::string payload;
  // i * 13 alone repeats every 256 bytes; adding i / 251 makes the blocks differ, so byte 0 is 0
  // and byte 256 is 1. The data also holds 13 (at i = 1) and 10 (at i = 178), which a text
  // conversion would alter.
  for (int i = 0; i < 70000; ++i) payload.push_back(static_cast<char>(i * 13 + i / 251));
  WriteDeviceFile(L"\\up.bin", payload);
  ScriptedFtpServer server("::1");
  Dialogue d;
  d.Reply("220 hi");
  Serve(d.Expect("EPSV").Epsv(), "a", payload);
  // In EPRT, 2 is the protocol number of IPv6. The client picks the listening port, so the pattern
  // takes any digits. Here the server opens the data connection.
  d.ExpectMatch(R"(EPRT \|2\|::1\|\d+\|)").Reply("200 EPRT ok")
      .Expect("STOR up.bin").Reply("150 send it").ConnectData().DataReceive().Reply("226 stored");
  server.AddSession(d.AwaitClose());
  server.Start();
  OpenControl(server, L"[::1]");
  current_type = L'I';
  program_options.passive_mode = 1;
  EXPECT_EQ(Retr(L"a"), 2) << DumpLog();
  // Both modes run over the same control connection: the download is passive, the upload active.
  program_options.passive_mode = 0;
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR up.bin", L"up.bin", L'I'), 2) << DumpLog();
  EXPECT_EQ(ReadDeviceFile(L"\\a"), payload);
  // OpenControl has emptied the log since the control connection was made, so a match comes from
  // the transfers.
  bool connected_to = false, accepted_from = false;
  for (const auto& line : Log()) {
    connected_to |= line.find(L"] connected to ::1 port ") != std::wstring::npos;
    accepted_from |= line.find(L"] accept from ::1 port ") != std::wstring::npos;
  }
  EXPECT_TRUE(connected_to && accepted_from) << DumpLog();
  Finish(server);
  // Only the upload sends data to the server, hence a single entry.
  EXPECT_EQ(server.ReceivedData(), std::vector<std::string>{payload});
  // Both data connections ran between the IPv6 loopback ends.
  EXPECT_EQ(server.DataPeers(), (std::vector<std::string>{"::1", "::1"}));
  EXPECT_EQ(server.DataLocalAddresses(), (std::vector<std::string>{"::1", "::1"}));
  // Searching backwards from position 0 tests only the start of the command.
  for (const std::string& command : server.Commands())
    EXPECT_TRUE(command.rfind("PASV", 0) != 0 && command.rfind("PORT", 0) != 0) << command;
}

// A bad EPSV reply ends the transfer at once with a line that says why; the
// next command still gets its own reply.
TEST_F(ExtendedDataTest, BadEpsvReplyFailsTheTransferWithoutAHang) {
  struct Case {
    const char* reply;
    const wchar_t* logged;
  };
  // The 229 replies reach the parser and log its reason. The 500 is refused before any parsing and
  // has its own line.
  const Case cases[] = {
      {"229 Entering Extended Passive Mode (|||0|)", L"EPSV reply not understood (the port is out of range): transfer failed"},
      {"229 Entering Extended Passive Mode (|||70000|)", L"EPSV reply not understood (the port is out of range): transfer failed"},
      {"229 Entering Extended Passive Mode (|2|::1|2121|)", L"EPSV reply not understood (it names a protocol or an address): transfer failed"},
      {"229 Entering Extended Passive Mode", L"EPSV reply not understood (no \"(\"): transfer failed"},
      {"500 EPSV not understood", L"EPSV command error from host"},
  };
  program_options.passive_mode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ResetServerFeatures();
    enginetest::ResetCapture();
    ScriptedFtpServer server;
    // No RETR is scripted, so sending one after the bad reply would break the script. The PWD
    // shows that no reply was left over or lost.
    server.AddSession(Dialogue()
                          .Reply("220 hi")
                          .Expect("PASV").Reply("502 no")
                          .Expect("EPSV").Reply(c.reply)
                          .Expect("PWD").Reply("257 \"/\" is current")
                          .AwaitClose());
    server.Start();
    OpenControl(server);
    current_type = L'I';
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Retr(L"a"), 0) << DumpLog();
    // Catches a client that waits for a data connection that will not come. The steady clock is
    // unaffected by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(LogHas(c.logged)) << DumpLog();
    // The failed transfer must not leave a data socket behind.
    EXPECT_EQ(data_skt, -1);
    EXPECT_EQ(DoPwd(ctrl_skt), 2) << DumpLog();
    EXPECT_EQ(reply_text, L"257 \"/\" is current");
    Finish(server);
  }
}

}  // namespace
