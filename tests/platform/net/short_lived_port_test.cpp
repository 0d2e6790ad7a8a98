// A listener's port when every port of the local range is held by TIME_WAIT:
// run in a network namespace of its own with a range of 32 ports, so the
// machine's ports and other tests are not touched.
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/net/sockets.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;  // 127.0.0.1
constexpr int kSkip = 77;

bool LoopbackUp() {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq ifr{};
  std::strcpy(ifr.ifr_name, "lo");
  bool ok = ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  ok = ok && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  close(s);
  return ok;
}

// Leaves one TIME_WAIT on a port the system chose, as a data connection that
// this side accepted and closed first does; false once no port is left.
bool HoldOnePort(int client_port) {
  const int l = net::Socket();
  if (net::Bind(l, kLoopback, 0) != 0) {
    net::Close(l);
    return false;
  }
  std::uint16_t port = 0;
  net::GetSockName(l, nullptr, &port);
  net::Listen(l, 1);
  const int c = net::Socket();
  net::SetReuseAddress(c, true);
  net::Bind(c, kLoopback, static_cast<std::uint16_t>(client_port));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(kLoopback);
  sa.sin_port = htons(port);
  connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  const int a = accept(l, nullptr, nullptr);
  net::SetReuseAddress(a, true);  // as the engine sets it on a data connection
  net::Close(l);
  net::Close(a);
  net::Close(c);
  return true;
}

// The child's checks; its exit status is the number of the first that failed.
int ExhaustedRange() {
  if (unshare(CLONE_NEWNET) != 0 || !LoopbackUp()) return kSkip;
  if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "w")) {
    std::fputs("40000 40031", f);
    if (std::fclose(f) != 0) return kSkip;
  } else {
    return kSkip;
  }
  int held = 0;
  while (held < 64 && HoldOnePort(50000 + held)) ++held;
  if (held != 32) return 1;
  // What the system offers now: nothing, with or without reuse-address.
  const int plain = net::Socket();
  net::SetReuseAddress(plain, true);
  if (net::Bind(plain, kLoopback, 0) == 0) return 2;
  net::Close(plain);
  const int s = net::Socket();
  if (net::BindShortLived(s, kLoopback) != 0) return 3;
  std::uint16_t port = 0;
  net::GetSockName(s, nullptr, &port);
  if (port < 40000 || port > 40031) return 4;
  if (net::Listen(s, 1) != 0) return 5;
  // The port takes a new connection.
  const int c = net::Socket();
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(kLoopback);
  sa.sin_port = htons(port);
  net::Bind(c, kLoopback, 50100);
  if (connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 6;
  const int a = accept(s, nullptr, nullptr);
  if (a < 0) return 7;
  return 0;
}

TEST(ShortLivedPortTest, TakesAPortHeldOnlyByTimeWaitWhenTheRangeIsUsedUp) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(ExhaustedRange());
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no network namespace of our own (needs root)";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "check " << WEXITSTATUS(status) << " failed";
}

TEST(ShortLivedPortTest, UsesThePortTheSystemChoosesWhileOneIsFree) {
  const int s = net::Socket();
  ASSERT_EQ(0, net::BindShortLived(s, kLoopback));
  std::uint16_t port = 0;
  std::uint32_t addr = 0;
  ASSERT_EQ(0, net::GetSockName(s, &addr, &port));
  EXPECT_EQ(kLoopback, addr);
  EXPECT_NE(0, port);
  net::Close(s);
}

}  // namespace
