// A headless batch run whose session names an IPv6 server in brackets: the
// script's CONNECT logs in over ::1 and GET and PUT move the files byte for
// byte over EPRT data connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "batch_run.h"
#include "support/real_servers.h"

namespace {

using scripttest::BatchResult;
using scripttest::BatchSandbox;

// Binary mode keeps CR LF pairs and other bytes as they are on disk. A file that can't be opened
// gives an empty string, so a missing transfer shows up as a mismatch.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Ipv6ConnectTest, SessionHostInBracketsReachesTheServerOnIpv6) {
  std::string why;
  if (!ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
  std::unique_ptr<ftptest::RealServer> server = ftptest::StartPyftpdlib(&why, nullptr, "::1");
  if (!server) GTEST_SKIP() << why;
  std::string fetched(200 * 1024 + 9, '\0');
  // i * 31 alone repeats every 256 bytes; i / 977 shifts the pattern so that lost or swapped
  // blocks are noticed. Byte 977 is 30287 + 1, which is 80 modulo 256 instead of 79.
  for (std::size_t i = 0; i < fetched.size(); ++i) fetched[i] = static_cast<char>(i * 31 + i / 977);
  std::ofstream(server->upload_host_dir / "v6.bin", std::ios::binary) << fetched;

  BatchSandbox box;
  std::vector<std::string> session = BatchSandbox::Session("six", server->port, server->user);
  std::replace(session.begin(), session.end(), std::string("\"Host\"=\"127.0.0.1\""), std::string("\"Host\"=\"[::1]\""));
  box.WriteRegistry(session);
  // 204809 - 1000 + 4 = 203813 bytes, so the upload can't be mistaken for the fetched file.
  const std::string sent = fetched.substr(1000) + "tail";
  box.WriteFile("root/up.bin", sent);
  box.WriteFile("six.txt", "CONNECT six " + server->user + " " + server->password + "\nGET v6.bin\nPUT \\up.bin\nQUIT\n");
  const BatchResult r = box.Run({}, {"six.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.HasContaining("Connected to ::1 port ")) << r.output;
  EXPECT_TRUE(r.HasContaining("EPRT |2|::1|")) << r.output;
  for (const std::string& line : r.lines) EXPECT_NE(line.rfind("PORT ", 0), 0u) << line;
  EXPECT_EQ(r.LastLine(), "Script ended: 4 lines run, 0 failed") << r.output;
  EXPECT_TRUE(Slurp(box.root() / "v6.bin") == fetched);
  EXPECT_TRUE(Slurp(server->upload_host_dir / "up.bin") == sent);
}

}  // namespace
