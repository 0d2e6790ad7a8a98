// A received file is whole or the receive failed: fewer bytes than the 150
// reply announced, and a local write that fails (a file size limit), fail the
// transfer and leave the totals alone. And the active-mode listener listens on
// the control connection's address only.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "platform/files/size_limit.h"
#include "state/program_options.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Fetches files with DoGet and compares its result, 2 or 0, with the log and transfer_totals,
// which must grow only for a whole file. The size cases vary the announced and the sent byte
// count, while the other tests use a lowered file size limit and a look at the listening sockets.
// The scripts contain no TYPE command, so current_type is set to 'I' after OpenControl and before
// DoGet.
struct SizeCase {
  const char* name;
  std::string preliminary;
  std::size_t bytes;
  int result;
  const wchar_t* logged;  // nullptr: no short-transfer line
};

// The announced size is the number in "(300000 bytes)". The last case has parentheses without a
// size, so there is nothing to compare with and 1000 bytes are a complete file.
const SizeCase kSizeCases[] = {
    {"FewerBytesThanAnnounced", "150 Opening BINARY mode data connection for f (300000 bytes).", 1000, 0,
     L"Received 1000 of the 300000 bytes announced: transfer failed"},
    {"NoneOfTheAnnouncedBytes", "150 Opening BINARY mode data connection for f (10 bytes).", 0, 0,
     L"Received 0 of the 10 bytes announced: transfer failed"},
    {"AllAnnouncedBytes", "150 Opening BINARY mode data connection for f (1000 bytes).", 1000, 2, nullptr},
    {"NoSizeAnnounced", "150 Here it comes (fast)", 1000, 2, nullptr},
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class AnnouncedSizeTest : public EngineTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AnnouncedSizeTest, ShortTransferFails) {
  const SizeCase& c = GetParam();
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  Dialogue d;
  d.Reply("220 hi").Expect("PASV").Pasv().Expect("RETR f").Reply(c.preliminary).AcceptData();
  if (c.bytes > 0) d.DataSend(std::string(c.bytes, 'x'));
  // The server reports success in each case, so a failure can come only from the client's own
  // count of bytes.
  server.AddSession(d.DataClose().Reply("226 Transfer complete.").AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I'), c.result) << DumpLog();
  int short_lines = 0;
  // Counts by the ending alone, so a line with unexpected numbers is noticed too in the cases that
  // must log none.
  for (const auto& line : Log()) short_lines += line.ends_with(L"bytes announced: transfer failed");
  EXPECT_EQ(short_lines, c.logged ? 1 : 0) << DumpLog();
  if (c.logged) {
    EXPECT_TRUE(LogHas(c.logged)) << DumpLog();
  }
  EXPECT_EQ(transfer_totals.files, c.result == 2 ? 1 : 0);
  EXPECT_EQ(transfer_totals.bytes, c.result == 2 ? static_cast<std::int64_t>(c.bytes) : 0);
  CloseControl();
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnouncedSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Restores the file size limit of this process when it goes.
class FileSizeLimit {
 public:
  // Lowers only the soft limit. The hard limit stays as it was, which is what lets the destructor
  // raise the soft one again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

using ReceiveWholeTest = EngineTest;

TEST_F(ReceiveWholeTest, WriteBeyondAFileSizeLimitFailsTheTransfer) {
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, so this has to come before the limit is set.
  files::IgnoreFileSizeSignal();
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR big").Reply("150 go").AcceptData().DataSend(std::string(300000, 'b'))
                        .DataClose().Reply("226 Transfer complete.")
                        .Expect("NOOP").Reply("200 still in step")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  int result = 0;
  {
    // 64 * 1024 = 65536 bytes is well below the 300000 sent, so the write fails midway. The limit
    // holds for the whole process, and the block lifts it again before the checks run.
    FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.ok());
    result = DoGet(ctrl_skt, L"\\", L"RETR big", L"big", L"big", L'I');
  }
  EXPECT_EQ(result, 0) << DumpLog();
  EXPECT_TRUE(LogHasPrefix(L"Failed to write file big (")) << DumpLog();
  bool failed_line = false;
  for (const auto& line : Log()) failed_line |= line.ends_with(L"transfer failed");
  EXPECT_TRUE(failed_line) << DumpLog();
  EXPECT_EQ(transfer_totals.files, 0);
  EXPECT_EQ(transfer_totals.bytes, 0);
  // The server's reply to the cut transfer was read: the next command is in step.
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 2) << DumpLog();
  EXPECT_EQ(reply_text, L"200 still in step");
  CloseControl();
}

TEST_F(ReceiveWholeTest, ActiveListenerListensOnTheControlConnectionsAddressOnly) {
  program_options.passive_mode = 0;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .ExpectMatch("PORT .*").Reply("200 ok")
                        .Expect("RETR f").Gate("listening").Reply("150 go").ConnectData().DataSend("data")
                        .DataClose().Reply("226 done")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  std::string sockets;
  // DoGet blocks this thread, so a second one looks at the sockets. The gate is reached after PORT
  // and RETR, when the client must be listening, and the 150 is held back until the list is read.
  std::thread look([&] {
    if (!server.WaitGate("listening")) return;
    std::unique_ptr<FILE, int (*)(FILE*)> ss(popen("ss -ltnH", "r"), pclose);
    char line[512];
    while (ss && fgets(line, sizeof line, ss.get())) sockets += line;
    server.Release("listening");
  });
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I'), 2) << DumpLog();
  // The other thread writes sockets without a lock; it may be read only after the join.
  look.join();
  const std::vector<std::string> commands = server.Commands();
  ASSERT_FALSE(commands.empty());
  unsigned a, b, c, d, p1, p2;
  // PORT is the first command of the session, because neither a login nor a TYPE comes before it.
  ASSERT_EQ(std::sscanf(commands[0].c_str(), "PORT %u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &p1, &p2), 6);
  // PORT carries the port as two bytes, high one first: 4,1 means 4 * 256 + 1 = 1025. The colon
  // and the space around it keep 1025 from matching inside 10250.
  const std::string port = ":" + std::to_string(p1 * 256 + p2) + " ";
  EXPECT_NE(sockets.find("127.0.0.1" + port), std::string::npos) << sockets;
  // This and the next check look for the two spellings of a listener on all interfaces; the
  // address check alone would not rule out a second socket.
  EXPECT_EQ(sockets.find("0.0.0.0" + port), std::string::npos) << sockets;
  EXPECT_EQ(sockets.find("*" + port), std::string::npos) << sockets;
  CloseControl();
}

}  // namespace
