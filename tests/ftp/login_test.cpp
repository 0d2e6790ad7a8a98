// Logins against scripted servers: greetings, the retry loop, the user login
// and the firewall methods.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "listing/host_types.h"
#include "platform/text/format.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/real_servers.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Runs whole logins through DoConnect against servers that follow a fixed script of replies and
// expected commands. A test queues its sessions first, because Connect starts the server before it
// dials and keeps the returned socket in ctrl_skt. The settings under test travel through the
// global session_profile and program_options, so they too must be set before the call. Results are
// read back from the log, the connected flag and the list of commands the server received.
// GatewayTest reuses the same helper to run two firewall methods through the same pair of tests.
class LoginTest : public EngineTest {
 protected:
  // Runs DoConnect against the server and closes what it opened.
  int Connect(ScriptedFtpServer& server, const std::wstring& host = L"127.0.0.1") {
    UseServer(server);
    server.Start();
    int skt = DoConnect(host);
    // A failed login leaves ctrl_skt as the engine left it, so a test that expects -1 there checks
    // the engine's value and not one written here.
    if (skt != -1) ctrl_skt = skt;
    return skt;
  }
};

TEST_F(LoginTest, PreliminaryGreetingThenReady) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("120 ready in a moment")
                        .Delay(200)
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("230 in")
                        .AwaitClose());
  // Starts from binary so that the check for 'A' below can pass only if connecting resets the
  // type.
  current_type = L'I';
  ASSERT_NE(Connect(server), -1) << DumpLog();
  EXPECT_TRUE(connected);
  EXPECT_EQ(current_type, L'A');
  EXPECT_TRUE(LogHas(L"120 ready in a moment"));
  EXPECT_TRUE(LogHas(L"220 ready"));
  // The command is logged with its argument masked, although the script shows that the real
  // password went over the wire.
  EXPECT_TRUE(LogHas(L"PASS ******"));
  EXPECT_EQ(in_command, 0);
  int oob_inline = 0;
  socklen_t size = sizeof oob_inline;
  ASSERT_EQ(0, getsockopt(ctrl_skt, SOL_SOCKET, SO_OOBINLINE, &oob_inline, &size));
  EXPECT_EQ(1, oob_inline);  // urgent data arrives in line with the replies
  Finish(server);
}

// One retry is allowed, so the 421 session uses up the first attempt and the second session takes
// the login. The "All ..." summary must be absent, as it belongs to a run in which the last retry
// failed too.
TEST_F(LoginTest, Greeting421EndsTheAttemptAndTheRetryLogsIn) {
  session_profile.Retries = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("421 too many users").AwaitClose());
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("230 in")
                        .AwaitClose());
  ASSERT_NE(Connect(server), -1) << DumpLog();
  EXPECT_TRUE(LogHas(L"Unknown open msg \"421 too many users\" 421")) << DumpLog();
  EXPECT_TRUE(LogHas(L"Connection failed...Retrying (1 of 1)"));
  EXPECT_FALSE(LogHasPrefix(L"All "));
  EXPECT_EQ(server.SessionsAccepted(), 2);
  Finish(server);
}

// Retries counts the attempts after the first: with 2 there are 1 + 2 = 3 connections, hence three
// failure lines and three port lines but only two "Retrying" lines and one summary.
TEST_F(LoginTest, RetriesWithAnUnreachableHostMakeThreeAttempts) {
  session_profile.Retries = 2;
  session_profile.FtpPort = 1;  // nothing listens on 127.0.0.1 port 1
  EXPECT_EQ(DoConnect(L"127.0.0.1"), -1);
  EXPECT_EQ(CountLog(L"Connection to 127.0.0.1 failed"), 3) << DumpLog();
  EXPECT_EQ(CountLog(L"Connection failed...Retrying (1 of 2)"), 1);
  EXPECT_EQ(CountLog(L"Connection failed...Retrying (2 of 2)"), 1);
  EXPECT_EQ(CountLog(L"All 2 Retries failed...Connection to 127.0.0.1 Failed."), 1);
  EXPECT_EQ(CountLog(L"Overridding FTP port number with 1"), 3);
  EXPECT_TRUE(LogHasPrefix(L"Connection failed -: "));
  EXPECT_FALSE(connected);
  EXPECT_EQ(in_command, 0);
}

TEST_F(LoginTest, NoRetriesMeansNoSummaryLineAndNoSound) {
  // The bell is switched on so that a beep count of 0 says something about the failure path and
  // not about the setting.
  program_options.bell = 1;
  session_profile.FtpPort = 1;
  EXPECT_EQ(DoConnect(L"127.0.0.1"), -1);
  EXPECT_EQ(CountLog(L"Connection to 127.0.0.1 failed"), 1);
  EXPECT_FALSE(LogHasPrefix(L"All "));
  EXPECT_FALSE(LogHasPrefix(L"Connection failed...Retrying"));
  EXPECT_EQ(enginetest::BeepCount(), 0);
}

TEST_F(LoginTest, StandardPortIsNotAnnounced) {
  // Port 21 on loopback: whatever answers there (usually nothing), the port
  // line is not written.
  session_profile.FtpPort = 21;
  // The result is not asserted, since a machine may have a server on this port; the two log checks
  // hold whether the call succeeds or gives -1.
  int skt = ConnectControl(L"127.0.0.1");
  ctrl_skt = skt;
  EXPECT_FALSE(LogHasPrefix(L"Overridding FTP port number")) << DumpLog();
  EXPECT_TRUE(LogHas(L"Connecting to 127.0.0.1 ..."));
}

TEST_F(LoginTest, PortsNoSocketCanHaveAreRefused) {
  // The two large values would look usable if cut to 16 bits: 65536 becomes 0, and 65557 - 65536 =
  // 21 becomes the standard port. The check therefore has to see the full 32-bit number.
  for (std::uint32_t port : {0u, 65536u, 65557u}) {
    // The failure line is the same for each port, so without the reset a later pass could succeed
    // on a line logged by an earlier one.
    enginetest::ResetCapture();
    session_profile.FtpPort = port;
    EXPECT_EQ(DoConnect(L"127.0.0.1"), -1);
    EXPECT_TRUE(LogHas(text::Format(L"Invalid FTP port number %u", port))) << DumpLog();
    EXPECT_TRUE(LogHas(L"Connection to 127.0.0.1 failed"));
  }
}

TEST_F(LoginTest, Reply230ToUserLogsInWithoutPass) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 ready").Expect("USER joe").Reply("230 no password needed").AwaitClose());
  ASSERT_NE(Connect(server), -1) << DumpLog();
  EXPECT_FALSE(LogHasPrefix(L"PASS"));
  Finish(server);
  // The log check above shows only that no PASS was written there; the server's own list shows
  // that none was sent.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"USER joe"});
}

// A 3xx reply to PASS leads to ACCT. The empty account is still sent, as the command word and a
// space, and the 230 to it completes the login.
TEST_F(LoginTest, AccountIsAskedAfter332OrAnother3xx) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("332 account please")
                        .Expect("ACCT ").Reply("230 in")
                        .AwaitClose());
  // Nobody answers the prompt here: the account is empty after Cancel.
  ASSERT_NE(Connect(server), -1) << DumpLog();
  Finish(server);
}

// The 530 to PASS is final for the attempt: DoConnect gives -1, and neither connected nor ctrl_skt
// may keep a trace of the half-finished login.
TEST_F(LoginTest, RejectedPasswordEndsWithLogonFailure) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("530 wrong")
                        .AwaitClose());
  EXPECT_EQ(Connect(server), -1);
  EXPECT_TRUE(LogHas(L"Logon failure, I'm quitting"));
  EXPECT_FALSE(connected);
  EXPECT_EQ(ctrl_skt, -1);
  Finish(server);
}

TEST_F(LoginTest, MissingPasswordWithNobodyToAskEndsTheAttempt) {
  // With an empty password and no queued prompt answer the login stops after the 331. An empty
  // PASS must not be sent, which the command list at the end confirms.
  session_profile.Pwd.clear();
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 ready").Expect("USER joe").Reply("331 password").AwaitClose());
  EXPECT_EQ(Connect(server), -1);
  EXPECT_TRUE(LogHas(L"Logon failure, I'm quitting")) << DumpLog();
  Finish(server);
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"USER joe"});
}

TEST_F(LoginTest, MissingPasswordPromptIsShownAgainAfterCancel) {
  session_profile.Pwd.clear();
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS typed-at-last").Reply("230 in")
                        .AwaitClose());
  UseServer(server);
  server.Start();
  // The answers are used in order: nullopt is Cancel, then an empty text, then the real password.
  // The first two bring the prompt back, which makes the three prompts counted below.
  enginetest::QueuePromptAnswers({std::nullopt, std::wstring(L""), std::wstring(L"typed-at-last")});
  int skt = -1;
  // DoConnect goes through RunOnWorker here, while Connect calls it directly; that is why this
  // test points the profile at the server and starts it by hand.
  enginetest::RunOnWorker([&skt] { skt = DoConnect(L"127.0.0.1"); });
  ctrl_skt = skt;
  EXPECT_NE(skt, -1) << DumpLog();
  // Cancel and an empty answer both leave the password empty: asked again.
  EXPECT_EQ(enginetest::PromptsShown(), 3);
  // The typed password is written back to the profile, but it must not show up in the log in plain
  // text.
  EXPECT_EQ(session_profile.Pwd, L"typed-at-last");
  EXPECT_FALSE(LogHas(L"PASS typed-at-last"));
  Finish(server);
}

TEST_F(LoginTest, AlreadyConnectedIsRefused) {
  // The flag is set by hand and no server exists. Comparing the whole log shows that the refusal
  // comes before any connection attempt is logged.
  connected = true;
  EXPECT_EQ(DoLogin(L"127.0.0.1"), -1);
  EXPECT_EQ(Log(), std::vector<std::wstring>{L"Already connected!"});
  // No connection stands behind the flag, so it is taken back before the test ends.
  connected = false;
}

TEST_F(LoginTest, ExosGreetingSetsTheHostTypeOnlyInAutoDetect) {
  // The second value stands for a type other than auto-detect. Both passes get the same EXOS
  // greeting; only the first may change the profile's type, the second must find its own value
  // unchanged.
  for (std::int32_t type : {std::int32_t(TYPE_AUTO_DETECT), std::int32_t(TYPE_AUTO_DETECT + 1)}) {
    session_profile.Type = type;
    ScriptedFtpServer server;
    server.AddSession(Dialogue().Reply("220 host (EXOS 1.2) ready").Expect("USER joe").Reply("230 in").AwaitClose());
    ASSERT_NE(Connect(server), -1) << DumpLog();
    EXPECT_EQ(session_profile.Type, type == TYPE_AUTO_DETECT ? TYPE_EXOS : type);
    Finish(server);
  }
}

// The 230 to the firewall user makes its password unnecessary, so SITE follows at once although
// GatePassword is set. The 220 to SITE then opens the ordinary login as joe.
TEST_F(LoginTest, FirewallSiteWith230SkipsThePasswordAndSendsSite) {
  session_profile.UseGateway = 1;
  session_profile.GateType = 0;
  session_profile.GateHost = L"127.0.0.1";
  session_profile.GateUserID = L"fwuser";
  session_profile.GatePassword = L"fwpass";
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 firewall")
                        .Expect("USER fwuser").Reply("230 firewall open")
                        .Expect("SITE 127.0.0.9").Reply("220 connected to destination")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("230 in")
                        .AwaitClose());
  ASSERT_NE(Connect(server, L"127.0.0.9"), -1) << DumpLog();
  Finish(server);
}

// Here the firewall asks for its password and rejects it. The attempt ends with the firewall's own
// message, and neither SITE nor USER joe may follow.
TEST_F(LoginTest, FirewallSiteRejectingTheUserQuits) {
  session_profile.UseGateway = 1;
  session_profile.GateType = 0;
  session_profile.GateHost = L"127.0.0.1";
  session_profile.GateUserID = L"fwuser";
  session_profile.GatePassword = L"fwpass";
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 firewall")
                        .Expect("USER fwuser").Reply("331 password")
                        .Expect("PASS fwpass").Reply("530 no")
                        .AwaitClose());
  EXPECT_EQ(Connect(server, L"127.0.0.9"), -1);
  EXPECT_TRUE(LogHas(L"Firewall logon failure, I'm quitting"));
  Finish(server);
}

// A firewall typed as an IPv6 address in brackets is reached over ::1; the
// destination goes to it as typed.
TEST_F(LoginTest, FirewallHostMayBeAnIpv6Literal) {
  std::string why;
  if (!ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
  session_profile.UseGateway = 1;
  session_profile.GateType = 2;
  session_profile.GateHost = L"[::1]";
  ScriptedFtpServer server("::1");
  server.AddSession(Dialogue()
                        .Reply("220 proxy")
                        .Expect("USER [::1]").Reply("220 destination here")
                        .Expect("USER joe").Reply("230 in")
                        .AwaitClose());
  EXPECT_NE(Connect(server, L"[::1]"), -1) << DumpLog();
  // The brackets belong to the typed host only; the connection line shows the bare address.
  EXPECT_TRUE(LogHas(text::Format(L"Connected to ::1 port %u", server.port()))) << DumpLog();
  Finish(server);
}

// gate_type goes into the profile, and command is the first line the server must then receive
// after its greeting.
struct GatewayCase {
  const char* name;
  int gate_type;
  const char* command;
};

class GatewayTest : public LoginTest, public ::testing::WithParamInterface<GatewayCase> {};

// No firewall user is set, because these methods name the destination straight after the greeting.
// A 530 to that ends the attempt before USER joe is sent.
TEST_P(GatewayTest, DestinationRefused530Quits) {
  const GatewayCase& c = GetParam();
  session_profile.UseGateway = 1;
  session_profile.GateType = c.gate_type;
  session_profile.GateHost = L"127.0.0.1";
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 proxy").Expect(c.command).Reply("530 cannot reach it").AwaitClose());
  EXPECT_EQ(Connect(server, L"127.0.0.9"), -1);
  EXPECT_TRUE(LogHas(L"Connect to final destination failed, I'm quitting")) << DumpLog();
  EXPECT_FALSE(connected);
  Finish(server);
}

// After the 220 the user login runs as on a direct connection. For the USER method this means two
// USER lines in a row, first with the destination and then with joe.
TEST_P(GatewayTest, DestinationReachedThenUserLogin) {
  const GatewayCase& c = GetParam();
  session_profile.UseGateway = 1;
  session_profile.GateType = c.gate_type;
  session_profile.GateHost = L"127.0.0.1";
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 proxy")
                        .Expect(c.command).Reply("220 destination here")
                        .Expect("USER joe").Reply("230 in")
                        .AwaitClose());
  EXPECT_NE(Connect(server, L"127.0.0.9"), -1) << DumpLog();
  Finish(server);
}

// The name field becomes the end of the test's name, as in
// Methods/GatewayTest.DestinationRefused530Quits/ProxyOpen, so it may hold only letters, digits
// and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Methods, GatewayTest,
                         ::testing::Values(GatewayCase{"ProxyOpen", 1, "OPEN 127.0.0.9"},
                                           GatewayCase{"UserNoLogon", 2, "USER 127.0.0.9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
