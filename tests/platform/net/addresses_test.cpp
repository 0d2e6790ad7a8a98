// Addresses of both families: the literals a user may type, their text, the
// lookup of every address of a name, and an IPv6 connection on ::1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/sockets.h"
#include "support/real_servers.h"

namespace {

TEST(AddressesTest, LiteralsOfBothFamiliesAreReadBareOrInBrackets) {
  struct Case {
    const char* typed;
    bool ok;
    net::Family family;
    const char* text;  // AddressText of the result
  };
  const Case cases[] = {
      {"127.0.0.9", true, net::Family::V4, "127.0.0.9"},
      {"[127.0.0.9]", true, net::Family::V4, "127.0.0.9"},
      {"::1", true, net::Family::V6, "::1"},
      {"[::1]", true, net::Family::V6, "::1"},
      {"0:0:0:0:0:0:0:1", true, net::Family::V6, "::1"},
      {"2001:DB8::A", true, net::Family::V6, "2001:db8::a"},
      {"::ffff:127.0.0.9", true, net::Family::V6, "::ffff:127.0.0.9"},
      {"[::1", false, net::Family::V4, ""},
      {"::1]", false, net::Family::V4, ""},
      {"[]", false, net::Family::V4, ""},
      {"1::2::3", false, net::Family::V4, ""},
      {"::1:", false, net::Family::V4, ""},
      {"[::1]:21", false, net::Family::V4, ""},
      {"127.0.0.1:21", false, net::Family::V4, ""},
      {"localhost", false, net::Family::V4, ""},
      {"0x7f.0.0.1", false, net::Family::V4, ""},
      {"", false, net::Family::V4, ""},
  };
  for (const Case& c : cases) {
    net::Address a;
    ASSERT_EQ(net::ParseAddress(c.typed, &a), c.ok) << c.typed;
    if (!c.ok) continue;
    EXPECT_EQ(a.family, c.family) << c.typed;
    EXPECT_EQ(net::AddressText(a), c.text) << c.typed;
  }
}

TEST(AddressesTest, SameHostComparesFamilyAndAddressButNotThePort) {
  net::Address v6, v6_other_port, mapped;
  ASSERT_TRUE(net::ParseAddress("::1", &v6));
  v6_other_port = v6;
  v6_other_port.port = 2121;
  ASSERT_TRUE(net::ParseAddress("::ffff:127.0.0.1", &mapped));
  EXPECT_TRUE(v6.SameHost(v6_other_port));
  EXPECT_TRUE(net::Address::V4(0x7F000001u, 1).SameHost(net::Address::V4(0x7F000001u, 2)));
  EXPECT_FALSE(net::Address::V4(0x7F000001u).SameHost(net::Address::V4(0x7F000009u)));
  EXPECT_FALSE(v6.SameHost(net::Address::V4(0x7F000001u)));
  // A typed IPv4-mapped address is another family (sockets report mapped
  // peers as IPv4).
  EXPECT_FALSE(mapped.SameHost(net::Address::V4(0x7F000001u)));
}

TEST(AddressesTest, LookupGivesLiteralsThemselvesAndNamesEveryAddressOnce) {
  std::vector<net::Address> found;
  ASSERT_TRUE(net::LookupHostAddresses("[::1]", &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(net::AddressText(found[0]), "::1");
  ASSERT_TRUE(net::LookupHostAddresses("127.0.0.9", &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(net::AddressText(found[0]), "127.0.0.9");

  ASSERT_TRUE(net::LookupHostAddresses("localhost", &found));
  ASSERT_FALSE(found.empty());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string text = net::AddressText(found[i]);
    EXPECT_TRUE(text == "127.0.0.1" || text == "::1") << text;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(found[i].SameHost(found[j])) << text;
  }

  // Mistyped IPv6 addresses are refused without asking the resolver.
  for (const char* bad : {"[::1", "::1]", "1::2::3", "[localhost]", ""}) {
    EXPECT_FALSE(net::LookupHostAddresses(bad, &found)) << bad;
    EXPECT_EQ(net::LastError(), net::WSAHOST_NOT_FOUND) << bad;
  }
}

TEST(AddressesTest, Ipv6ConnectionReportsBothEndsAsIpv6) {
  std::string why;
  if (!ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
  net::Address loopback;
  ASSERT_TRUE(net::ParseAddress("::1", &loopback));
  const int listener = net::Socket(net::Family::V6);
  ASSERT_NE(listener, net::kInvalidSocket);
  ASSERT_EQ(net::Bind(listener, loopback), 0);
  ASSERT_EQ(net::Listen(listener, 1), 0);
  net::Address listening;
  ASSERT_EQ(net::GetSockName(listener, &listening), 0);
  EXPECT_NE(listening.port, 0);
  // The IPv4-only form refuses an IPv6 socket rather than report a wrong address.
  std::uint32_t v4 = 0;
  EXPECT_EQ(net::GetSockName(listener, &v4, nullptr), net::kSocketError);

  const int client = net::Socket(net::Family::V6);
  ASSERT_EQ(net::Connect(client, listening), 0);
  net::Address peer;
  const int server = net::Accept(listener, &peer);
  ASSERT_NE(server, net::kInvalidSocket);
  net::Address client_end, server_seen;
  ASSERT_EQ(net::GetSockName(client, &client_end), 0);
  ASSERT_EQ(net::GetPeerName(client, &server_seen), 0);
  EXPECT_EQ(net::AddressText(peer), "::1");
  EXPECT_EQ(peer.port, client_end.port);
  EXPECT_TRUE(server_seen.SameHost(loopback));
  EXPECT_EQ(server_seen.port, listening.port);
  EXPECT_EQ(net::Send(client, "v6", 2), 2);
  char got[2] = {};
  EXPECT_EQ(net::Recv(server, got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "v6");

  for (int s : {listener, client, server}) net::Close(s);
}

}  // namespace
