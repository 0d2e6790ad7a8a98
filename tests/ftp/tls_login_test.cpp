// Sessions that ask for TLS against scripted (plain) servers: whatever goes
// wrong before TLS is up, no user name or password is ever sent in the clear.
#include <gtest/gtest.h>

#include <regex>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "state/session_profile.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

struct RefusalCase {
  const char* name;
  std::uint32_t security;
  bool gateway;
  Dialogue dialogue;
  std::vector<std::string> commands;  // the command lines the server got
  const wchar_t* line;                // the log line that says why
};

// The command lines the server got, without the client's TLS handshake bytes
// (which the plain server reads as lines too).
std::vector<std::string> PlainCommands(const std::vector<std::string>& lines) {
  std::vector<std::string> plain;
  static const std::regex command("[A-Z]{3,4}( [ -~]*)?");
  for (const std::string& line : lines)
    if (std::regex_match(line, command)) plain.push_back(line);
  return plain;
}

class TlsRefusalTest : public EngineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TlsRefusalTest, EndsTheAttemptWithoutSendingTheLogon) {
  const RefusalCase& c = GetParam();
  session_profile.Security = c.security;
  if (c.gateway) {
    session_profile.UseGateway = 1;
    session_profile.GateHost = L"127.0.0.1";
    session_profile.GateUserID = L"fw";
    session_profile.GatePassword = L"fwsecret";
    session_profile.Host = L"inner.invalid";
  }
  ScriptedFtpServer server;
  server.AddSession(c.dialogue);
  UseServer(server);
  server.Start();
  EXPECT_EQ(DoConnect(c.gateway ? L"inner.invalid" : L"127.0.0.1"), -1);
  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(PlainCommands(server.Commands()), c.commands) << DumpLog();
  EXPECT_TRUE(LogHasPrefix(c.line)) << DumpLog();
  EXPECT_FALSE(connected);
  EXPECT_EQ(ctrl_skt, -1);
  EXPECT_EQ(in_command, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TlsRefusalTest,
    ::testing::Values(
        RefusalCase{"AuthTlsRefused", kSecurityExplicit, false,
                    Dialogue().Reply("220 ready").Expect("AUTH TLS").Reply("534 no TLS here").AwaitClose(),
                    {"AUTH TLS"},
                    L"The server refused AUTH TLS; no logon is sent in the clear, I'm quitting"},
        RefusalCase{"AuthTlsUnknown", kSecurityExplicit, false,
                    Dialogue().Reply("220 ready").Expect("AUTH TLS").Reply("500 what?").AwaitClose(),
                    {"AUTH TLS"},
                    L"The server refused AUTH TLS; no logon is sent in the clear, I'm quitting"},
        // 234, then plain text where the TLS handshake should be.
        RefusalCase{"HandshakeAnsweredInPlainText", kSecurityExplicit, false,
                    Dialogue().Reply("220 ready").Expect("AUTH TLS").Reply("234 go").Reply("331 oops").AwaitClose(),
                    {"AUTH TLS"}, L"TLS handshake failed: "},
        RefusalCase{"HandshakeCutOff", kSecurityExplicit, false,
                    Dialogue().Reply("220 ready").Expect("AUTH TLS").Reply("234 go").Drop(), {"AUTH TLS"},
                    L"TLS handshake failed: "},
        // Implicit TLS to a plain server: its greeting is no handshake.
        RefusalCase{"ImplicitToPlainServer", kSecurityImplicit, false, Dialogue().Reply("220 ready").AwaitClose(),
                    {}, L"TLS handshake failed: "},
        // With a firewall, TLS is spoken with the firewall before its logon.
        RefusalCase{"FirewallRefusesAuthTls", kSecurityExplicit, true,
                    Dialogue().Reply("220 firewall").Expect("AUTH TLS").Reply("534 no").AwaitClose(),
                    {"AUTH TLS"},
                    L"The server refused AUTH TLS; no logon is sent in the clear, I'm quitting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, PlainSessionSpeaksNoTls) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 ready")
                        .Expect("USER joe").Reply("331 password")
                        .Expect("PASS secret").Reply("230 in")
                        .AwaitClose());
  UseServer(server);
  server.Start();
  ctrl_skt = DoConnect(L"127.0.0.1");
  ASSERT_NE(ctrl_skt, -1) << DumpLog();
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER joe", "PASS secret"}));
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

}  // namespace
