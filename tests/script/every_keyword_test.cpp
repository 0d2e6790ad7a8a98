// A script with every keyword, run as a headless batch run and through the
// automation channel against real servers: the log lines, the commands in
// order, the files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "batch_run.h"
#include "support/automation_client.h"
#include "support/real_servers.h"

namespace {

using scripttest::BatchResult;
using scripttest::BatchSandbox;

std::string RandomBytes(std::size_t n) {
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The protocol commands of the output, without their arguments for PORT/PASV.
std::vector<std::string> Commands(const BatchResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    for (const char* verb : {"USER ", "PASS ", "CWD ", "RETR ", "STOR ", "TYPE ", "QUIT"}) {
      if (l.rfind(verb, 0) == 0) out.push_back(l);
    }
  }
  return out;
}

class EveryKeywordTest : public testing::TestWithParam<std::string> {};

TEST_P(EveryKeywordTest, RunsEveryLineAndQuitEndsWithStatusZero) {
  std::string why;
  std::unique_ptr<ftptest::RealServer> server =
      GetParam() == "vsftpd" ? ftptest::StartVsftpd(&why) : ftptest::StartPyftpdlib(&why);
  if (!server) GTEST_SKIP() << why;
  const std::string big = RandomBytes(300 * 1024 + 17);
  const std::string small = "line one\r\nline two\n";
  {
    std::ofstream(server->upload_host_dir / "big file.bin", std::ios::binary) << big;
    std::ofstream(server->upload_host_dir / "notes.txt", std::ios::binary) << small;
  }
  BatchSandbox box;
  // Pieces of 16 KiB: uploads are not paced. Passive mode: this is about the
  // script, and active-mode data connections to vsftpd are reset now and then
  // on a loaded machine (a matter of the engine, not of scripts).
  box.WriteRegistry(BatchSandbox::Session("Night Run", server->port, server->user, "",
                                          {"", "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]",
                                           "\"TransSize\"=dword:00004000", "\"UserFlags\"=dword:000001a0"}));
  std::filesystem::create_directories(box.root() / "Inbox");
  const std::string upload = RandomBytes(70 * 1024 + 3);
  box.WriteFile("root/Out/report 1.dat", upload);
  box.WriteFile("dial.txt", "entry Office Modem\nkind vpn\nstate 0 10\nstate 2 10\nstate 8192 10\n");
  // Not a dial-up link: sends are not paced.
  // Comments, mixed case, quoted names with spaces, CR LF, no LF at the end.
  const std::string script =
      "; nightly fetch\r\n"
      "RasDial \"Office Modem\" dialer \"dial secret\"\n"
      "   lcd \\Inbox ; where files land\n"
      "CONNECT \"Night Run\" " + server->user + " \"" + server->password + "\"\r\n"
      "cd " + server->upload_dir + "\n"
      "Get \"big file.bin\"\n"
      "GET notes.txt \"notes copy.txt\"\n"
      "PUT \"\\Out\\report 1.dat\"\n"
      "put \"\\Out\\report 1.dat\" \"second copy.dat\"\n"
      "DISCONNECT\n"
      "rashangup\n"
      "QUIT";
  box.WriteFile("nightly.txt", script);
  const BatchResult r = box.Run({"--dialup-simulation=" + (box.dir() / "dial.txt").string()}, {"nightly.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const std::string& line : {
           std::string("Script = nightly.txt "), std::string("Script RasDial - connecting to Office Modem"),
           std::string("RAS - Open Port"), std::string("RAS - Connect Device"), std::string("RAS - Connected"),
           std::string("Remote hostname = 127.0.0.1 "), std::string("Receiving big file.bin as big file.bin"),
           std::string("Receiving notes.txt as notes copy.txt"),
           std::string("Sending \\Out\\report 1.dat as report 1.dat"),
           std::string("Sending \\Out\\report 1.dat as second copy.dat"),
           std::string("Script ended: 11 lines run, 0 failed")}) {
    EXPECT_TRUE(r.Has(line)) << line << "\n" << r.output;
  }
  EXPECT_EQ(r.LastLine(), "Script ended: 11 lines run, 0 failed") << r.output;
  EXPECT_FALSE(r.HasContaining(server->password)) << "the login password is logged";
  EXPECT_FALSE(r.HasContaining("dial secret")) << "the dial-up password is logged";
  const std::vector<std::string> expected = {
      "USER " + server->user, "PASS ******", "CWD " + server->upload_dir, "TYPE I", "RETR big file.bin",
      "RETR notes.txt", "STOR report 1.dat", "STOR second copy.dat", "QUIT"};
  EXPECT_EQ(Commands(r), expected) << r.output;
  EXPECT_TRUE(Slurp(box.root() / "Inbox" / "big file.bin") == big);
  EXPECT_TRUE(Slurp(box.root() / "Inbox" / "notes copy.txt") == small);
  EXPECT_TRUE(Slurp(server->upload_host_dir / "report 1.dat") == upload);
  EXPECT_TRUE(Slurp(server->upload_host_dir / "second copy.dat") == upload);

  // The same script through the automation channel: the same lines arrive as
  // log events, the same commands go out, and QUIT still closes with status 0.
  for (const char* name : {"report 1.dat", "second copy.dat"}) std::filesystem::remove(server->upload_host_dir / name);
  corvane_test::AutomationClient app;
  std::filesystem::copy_file(box.registry(), app.RegistryFile(), std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(app.Root() / "Inbox");
  std::filesystem::create_directories(app.Root() / "Out");
  std::ofstream(app.Root() / "Out" / "report 1.dat", std::ios::binary) << upload;
  ASSERT_TRUE(app.Start({"--dialup-simulation=" + (box.dir() / "dial.txt").string(),
                         (box.dir() / "nightly.txt").string()}));
  EXPECT_EQ(app.WaitExit(30000), 0);
  const std::vector<std::string> events = app.LogLines();
  std::vector<std::string> sent;
  for (const std::string& l : events) {
    for (const char* verb : {"USER ", "PASS ", "CWD ", "RETR ", "STOR ", "TYPE ", "QUIT"}) {
      if (l.rfind(verb, 0) == 0) sent.push_back(l);
    }
  }
  EXPECT_EQ(sent, expected);
  for (const char* line : {"Receiving big file.bin as big file.bin", "Sending \\Out\\report 1.dat as second copy.dat",
                           "RAS - Connected", "Script ended: 11 lines run, 0 failed"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), line), events.end()) << line;
  }
  for (const std::string& l : events) {
    EXPECT_EQ(l.find(server->password), std::string::npos) << l;
    EXPECT_EQ(l.find("dial secret"), std::string::npos) << l;
  }
  EXPECT_TRUE(Slurp(app.Root() / "Inbox" / "big file.bin") == big);
  EXPECT_TRUE(Slurp(app.Root() / "Inbox" / "notes copy.txt") == small);
  EXPECT_TRUE(Slurp(server->upload_host_dir / "second copy.dat") == upload);
}

INSTANTIATE_TEST_SUITE_P(Servers, EveryKeywordTest, testing::Values("pyftpdlib", "vsftpd"),
                         [](const auto& info) { return info.param; });

}  // namespace
