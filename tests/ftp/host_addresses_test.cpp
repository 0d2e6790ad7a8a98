// The control connection to a host typed as an IPv6 literal (bare or in
// brackets), an IPv4 literal or a name; a name's addresses are tried in turn.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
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

// Runs body in a child process whose /etc/hosts (in a mount namespace of its
// own, the machine's file untouched) is hosts; false with why when the child
// cannot have one (not root). The child's failures fail the test.
bool WithHostsFile(const std::string& hosts, const std::function<void()>& body, std::string* why) {
  char path[] = "/tmp/corvane-hosts-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, hosts.data(), hosts.size()) != static_cast<ssize_t>(hosts.size())) {
    *why = "cannot write a hosts file";
    return false;
  }
  close(fd);
  constexpr int kNoNamespace = 77;
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(path, "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)
      _exit(kNoNamespace);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  unlink(path);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) {
    *why = "no mount namespace of our own (needs root)";
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (above)";
  return true;
}

// "localhost" of both families, as a hosts file of today lists it: with the
// server on the address tried last, the first is refused and logged, the next
// is tried and connects.
TEST_F(HostAddressesTest, EachAddressOfANameIsTriedInTurn) {
  std::string why;
  if (!ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
  const bool ran = WithHostsFile("127.0.0.1 localhost\n::1 localhost\n", [&] {
    std::vector<net::Address> found;
    ASSERT_TRUE(net::LookupHostAddresses("localhost", &found));
    ASSERT_EQ(found.size(), 2u);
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
  }, &why);
  if (!ran) GTEST_SKIP() << why;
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
