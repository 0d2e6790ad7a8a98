// The command layer: logging with the password masked, the X-form fallback and
// the refusal of commands that would change meaning on the wire.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "platform/text/encoding.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Checks what the command layer logs, sends and returns, against a scripted server on a loopback
// address. Each dialogue lists the commands the server expects and its replies; the test starts
// the server, opens the control connection, issues commands and compares. Dialogues end in
// AwaitClose, so CloseControl comes before WaitDone, and only after that are Failures and Commands
// read. Refused commands are proved by their absence from Commands.
class CommandsTest : public EngineTest {};

struct MaskCase {
  const wchar_t* command;
  const wchar_t* logged;
};

// The mask depends on the five characters "PASS " in upper case. An empty password is masked too,
// while "PASSsecret" has no space and "pass secret" is in lower case, so both are logged as they
// stand.
TEST_F(CommandsTest, PasswordsAreMaskedOnlyForUpperCasePassAndSpace) {
  const MaskCase cases[] = {
      {L"PASS secret", L"PASS ******"},
      {L"PASS ", L"PASS ******"},
      {L"PASSsecret", L"PASSsecret"},
      {L"pass secret", L"pass secret"},
      {L"USER joe", L"USER joe"},
  };
  for (const MaskCase& c : cases) {
    enginetest::ResetCapture();
    // No connection: the command line is still written, then "Not connected".
    EXPECT_EQ(SendCommand(-1, c.command), 0);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{c.logged, L"Not connected"})) << DumpLog();
    // With no connection there is no reply, so the code must read 0 and not keep that of an
    // earlier command.
    EXPECT_EQ(last_reply_code, 0);
  }
}

TEST_F(CommandsTest, PasswordNeverReachesTheLogOverTheWire) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").Expect("PASS hunter2").Reply("230 ok").AwaitClose());
  server.Start();
  OpenControl(server);
  // The result is the first digit of the reply: 230 gives 2.
  EXPECT_EQ(SendCommandF(ctrl_skt, L"PASS %s", L"hunter2"), 2);
  // Goes through every captured line, so the password may not turn up in any other message either.
  for (const auto& line : Log()) EXPECT_EQ(line.find(L"hunter2"), std::wstring::npos);
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

// One first reply to CWD, whether XCWD must follow it, and what DoCwd then returns.
struct FallbackCase {
  const char* name;
  const char* first_reply;
  bool x_form_sent;
  int result;
};

class XFormTest : public CommandsTest, public ::testing::WithParamInterface<FallbackCase> {};

// Only 500 brings the second form: "500 what?" leads to XCWD, whose 250 gives 2. A 502 or 550 ends
// the exchange with 5, and a 250 needs no second try.
TEST_P(XFormTest, XcwdOnlyAfter500) {
  const FallbackCase& c = GetParam();
  Dialogue d;
  d.Reply("220 hi").Expect("CWD /pub").Reply(c.first_reply);
  // The script holds XCWD only where it is due.
  if (c.x_form_sent) d.Expect("XCWD /pub").Reply("250 changed");
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  OpenControl(server);
  EXPECT_EQ(DoCwd(ctrl_skt, L"/pub"), c.result) << DumpLog();
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // Compares the whole list in order, so an extra command fails the test as well as a missing one.
  std::vector<std::string> sent = {"CWD /pub"};
  if (c.x_form_sent) sent.push_back("XCWD /pub");
  EXPECT_EQ(server.Commands(), sent);
}

// The last argument names each run after its case, so a failure reads Unknown500 and not an index.
// Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XFormTest,
                         ::testing::Values(FallbackCase{"Unknown500", "500 what?", true, 2},
                                           FallbackCase{"NotImplemented502", "502 no", false, 5},
                                           FallbackCase{"Unavailable550", "550 no dir", false, 5},
                                           FallbackCase{"Done250", "250 ok", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, BothCommandsAndRepliesOfTheFallbackAreLogged) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").Expect("CWD x").Reply("500 what?").Expect("XCWD x").Reply("250 ok").AwaitClose());
  server.Start();
  OpenControl(server);
  DoCwd(ctrl_skt, L"x");
  // The list starts at CWD: the 220 greeting read while opening is not part of the captured log.
  EXPECT_EQ(Log(), (std::vector<std::wstring>{L"CWD x", L"500 what?", L"XCWD x", L"250 ok"}));
}

// A 550 comes back whole from SendCommandF and DoMkd, but as its first digit, 5, from DoCwd and
// DoDele. Callers that compare results must know which form they get.
TEST_F(CommandsTest, SendCommandReturns550WhileDoCwdReturns5AndDoMkd550) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("CWD gone").Reply("550 no such directory")
                        .Expect("CWD gone").Reply("550 no such directory")
                        .Expect("MKD gone").Reply("550 cannot")
                        .Expect("DELE f").Reply("550 cannot")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommandF(ctrl_skt, L"CWD %s", L"gone"), 550);
  EXPECT_EQ(DoCwd(ctrl_skt, L"gone"), 5);
  EXPECT_EQ(DoMkd(ctrl_skt, L"gone"), 550);
  EXPECT_EQ(DoDele(ctrl_skt, L"f"), 5);
}

// A line break inside a name would end the command early and make the rest a second one, so
// "a\r\nDELE b" could delete a file. The check has to hold for the narrowed bytes too: 0x10A keeps
// its low byte 0x0A, a line feed, and 0x100 becomes 0.
TEST_F(CommandsTest, CommandsHoldingLineBreaksAreRefusedAndNeverSent) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").Reply("200 ok").AwaitClose());
  server.Start();
  OpenControl(server);
  const std::wstring line_break = L"Command refused: it holds a line break";
  const struct {
    std::wstring name;
    std::wstring refusal;
  } cases[] = {
      {L"a\r\nDELE b", line_break},
      {L"a\nb", line_break},
      {L"a\rb", line_break},
      {std::wstring(L"a") + wchar_t(0x10A) + L"DELE b", line_break},  // narrows to LF
      {std::wstring(L"a") + wchar_t(0) + L"b", L"Command refused: it holds a NUL"},
      {std::wstring(L"a") + wchar_t(0x100) + L"b", L"Command refused: it holds a NUL"},  // narrows to NUL
  };
  for (const auto& c : cases) {
    enginetest::ResetCapture();
    EXPECT_EQ(SendCommandF(ctrl_skt, L"RETR %s", c.name), 0);
    EXPECT_EQ(Log(), std::vector<std::wstring>{c.refusal});
  }
  // The length 6 is given because the string would otherwise end at the NUL and the test would
  // send a plain HELP.
  EXPECT_EQ(SendLine(ctrl_skt, std::string("HELP\0x", 6)), -1);
  EXPECT_EQ(SendLine(ctrl_skt, "HELP\r\nDELE x"), -1);
  // A refusal must leave the counter at 0, or the NOOP below would be ignored as a second
  // exchange.
  EXPECT_EQ(in_command, 0);
  // The connection is still in step: the next command gets its own reply.
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 2);
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  // NOOP alone reached the server, so no part of a refused command was sent.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"NOOP"});
}

// Cutting a long command would name another file or directory, so it is refused whole, and the
// server must see nothing.
TEST_F(CommandsTest, OverlongCommandsAreRefusedNotCut) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").AwaitClose());
  server.Start();
  OpenControl(server);
  // "CWD " is 4 characters, so a name of limit - 3 makes the command one character too long.
  EXPECT_EQ(SendCommandF(ctrl_skt, L"CWD %s", std::wstring(kCommandFormatLimit - 3, L'd')), 0);
  EXPECT_EQ(Log(), std::vector<std::wstring>{L"Command refused: longer than 4094 characters"});
  enginetest::ResetCapture();
  // This one skips the formatting and meets the byte limit: "RETR " is 5 bytes, and 5 + limit - 4
  // is one too many.
  EXPECT_EQ(SendCommand(ctrl_skt, L"RETR " + std::wstring(kCommandByteLimit - 4, L'f')), 0);
  EXPECT_EQ(Log(), std::vector<std::wstring>{L"Command refused: longer than 4094 bytes"});
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Commands().empty());
}

// Paths of 1024 characters and more, names of 255 bytes, in every command that
// carries one; and the longest command that fits the line buffer.
TEST_F(CommandsTest, LongPathsAndNamesAreSentWhole) {
  // Each turn adds a slash and 99 letters, so twelve turns give exactly 1200 characters. The
  // letter follows from the length so far: 'a' at 0, 'w' at 100 (100 % 26 = 22).
  std::string path;
  while (path.size() < 1200) path += "/" + std::string(99, static_cast<char>('a' + path.size() % 26));
  const std::string name(255, 'n');
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  Dialogue d;
  d.Reply("220 hi");
  d.Expect("CWD " + path).Reply("250 ok");
  d.Expect("MKD " + name).Reply("257 made");
  d.Expect("RETR " + path + "/" + name).Reply("550 no");
  d.Expect("STOR " + name).Reply("550 no");
  d.Expect("RNFR " + name).Reply("350 go on");
  d.Expect("RNTO " + path + "/" + name).Reply("250 ok");
  d.Expect("DELE " + name).Reply("250 ok");
  d.Expect("RMD " + path).Reply("250 ok");
  // "CWD " and limit - 4 letters make exactly the limit, the longest command still accepted.
  d.Expect("CWD " + std::string(kCommandFormatLimit - 4, 'x')).Reply("550 no");
  d.AwaitClose();
  server.AddSession(d);
  server.Start();
  OpenControl(server);
  const std::wstring wpath = text::Widen(path), wname = text::Widen(name);
  EXPECT_EQ(DoCwd(ctrl_skt, wpath), 2);
  EXPECT_EQ(DoMkd(ctrl_skt, wname), 2);
  EXPECT_EQ(SendCommandF(ctrl_skt, L"RETR %s/%s", wpath, wname), 550);
  EXPECT_EQ(SendCommandF(ctrl_skt, L"STOR %s", wname), 550);
  // 350 is an intermediate reply, returned as 3; RNTO has to follow it directly.
  EXPECT_EQ(SendCommandF(ctrl_skt, L"RNFR %s", wname), 3);
  EXPECT_EQ(SendCommandF(ctrl_skt, L"RNTO %s/%s", wpath, wname), 2);
  EXPECT_EQ(DoDele(ctrl_skt, wname), 2);
  EXPECT_EQ(DoRmd(ctrl_skt, wpath), 2);
  EXPECT_EQ(DoCwd(ctrl_skt, std::wstring(kCommandFormatLimit - 4, L'x')), 5);
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST_F(CommandsTest, NothingIsSentWhileAnotherExchangeRuns) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").AwaitClose());
  server.Start();
  OpenControl(server);
  // Stands in for an exchange already running, without needing a second thread.
  in_command = 1;
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 0);
  EXPECT_TRUE(LogHas(L"command in progress, ignored"));
  // The counter is shared by the whole process, so it is put back before the connection is closed.
  in_command = 0;
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Commands().empty());
}

TEST_F(CommandsTest, ReadAbortReplyAlwaysReports550) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  // The 426 follows the greeting without any command, as the late reply to an aborted transfer
  // would.
  server.AddSession(Dialogue().Reply("220 hi").Reply("426 transfer aborted").AwaitClose());
  server.Start();
  OpenControl(server);
  // The function returns 0 and its log line says 550, although the server's own code was 426.
  EXPECT_EQ(ReadAbortReply(ctrl_skt), 0);
  EXPECT_TRUE(LogHas(L"426 transfer aborted"));
  EXPECT_TRUE(LogHasPrefix(L"Got abort response = 550 ")) << DumpLog();
}

}  // namespace
