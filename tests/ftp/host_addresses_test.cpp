// The control connection to a host typed as an IPv6 literal (bare or in
// brackets), an IPv4 literal or a name; a name's addresses are tried in turn.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "platform/text/format.h"
#include "state/session_profile.h"
#include "support/real_servers.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

class HostAddressesTest : public EngineTest {
 protected:
  // Connects to host, reads the greeting, and expects the connection log line.
  void ExpectConnected(const ScriptedFtpServer& server, const wchar_t* host, const char* address) {
    enginetest::ResetCapture();
    UseServer(server);
    ctrl_skt = ConnectControl(host);
    ASSERT_NE(ctrl_skt, -1) << DumpLog();
    EXPECT_EQ(GetReply(ctrl_skt), 2) << DumpLog();
    EXPECT_TRUE(LogHas(text::Format(L"Connected to %s port %u", text::Widen(address), server.port())))
        << DumpLog();
    CloseControl();
  }
};

TEST_F(HostAddressesTest, LiteralsAndNamesReachTheServerOfTheirFamily) {
  struct Case {
    const char* listen;
    std::vector<const wchar_t*> hosts;
  };
  std::vector<Case> cases = {{"127.0.0.1", {L"127.0.0.1", L"[127.0.0.1]", L"localhost"}}};
  std::string why;
  if (ftptest::LoopbackV6Available(&why))
    cases.push_back({"::1", {L"::1", L"[::1]", L"0:0:0:0:0:0:0:1"}});
  else
    std::printf("IPv6 cases left out: %s\n", why.c_str());
  for (const Case& c : cases) {
    ScriptedFtpServer server(c.listen);
    for (std::size_t i = 0; i < c.hosts.size(); ++i) server.AddSession(Dialogue().Reply("220 hi").AwaitClose());
    server.Start();
    for (const wchar_t* host : c.hosts) {
      SCOPED_TRACE(text::ToUtf8(host));
      ExpectConnected(server, host, c.listen);
    }
    EXPECT_TRUE(server.WaitDone());
    EXPECT_EQ(server.SessionsAccepted(), static_cast<int>(c.hosts.size()));
  }
}

// "localhost" of both families: with the server on the address tried last
// only, the first is refused and the next one logged and reached.
TEST_F(HostAddressesTest, EachAddressOfANameIsTriedInTurn) {
  std::vector<net::Address> found;
  ASSERT_TRUE(net::LookupHostAddresses("localhost", &found));
  if (found.size() < 2) GTEST_SKIP() << "localhost has a single address here (" << net::AddressText(found[0]) << ")";
  const std::string last = net::AddressText(found.back());
  ScriptedFtpServer server(last);
  server.AddSession(Dialogue().Reply("220 hi").AwaitClose());
  server.Start();
  ExpectConnected(server, L"localhost", last.c_str());
  EXPECT_TRUE(LogHas(text::Format(L"Trying %s ...", text::Widen(last)))) << DumpLog();
  EXPECT_TRUE(LogHasPrefix(text::Format(L"Can't connect to localhost (%s) ftp service port",
                                        text::Widen(net::AddressText(found.front())))))
      << DumpLog();
  EXPECT_TRUE(server.WaitDone());
}

TEST_F(HostAddressesTest, MistypedIpv6AddressIsNoHostEntry) {
  session_profile.FtpPort = 2121;
  for (const wchar_t* host : {L"[::1", L"::1]", L"1::2::3", L"[]"}) {
    enginetest::ResetCapture();
    EXPECT_EQ(ConnectControl(host), -1);
    EXPECT_TRUE(LogHas(text::Format(L"Can't get \"%s\" host entry", host))) << DumpLog();
  }
}

}  // namespace
