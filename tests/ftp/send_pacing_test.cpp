// Send pacing: a 100 ms pause after every piece of data with small pieces or
// while a dial-up connection is open, none otherwise; command lines never.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "platform/net/sockets.h"
#include "script/ras.h"
#include "state/program_options.h"

namespace {

class SendPacingTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The notice is logged once per run, so a test that counts it must start with it not yet
    // given.
    ForgetPacingNotice();
  }
  void TearDown() override {
    // This is a global; left nonzero, it would slow the sends of whatever test runs next.
    ras_connection = 0;
    // Either socket is still invalid if Connect() stopped at an earlier assertion.
    for (int s : {sender_, receiver_}) {
      if (s != net::kInvalidSocket) net::Close(s);
    }
    EngineTest::TearDown();
  }
  // A connected pair of loopback sockets.
  void Connect() {
    const int listener = net::Socket();
    std::uint16_t port = 0;
    // Port 0 lets the system pick a free port, which GetSockName reads back for the connect below.
    ASSERT_EQ(0, net::Bind(listener, 0x7F000001u, 0));
    ASSERT_EQ(0, net::Listen(listener, 1));
    ASSERT_EQ(0, net::GetSockName(listener, nullptr, &port));
    sender_ = net::Socket();
    // One thread can do both ends: the listen queue completes the connect before Accept is called.
    ASSERT_EQ(0, net::Connect(sender_, 0x7F000001u, port));
    receiver_ = net::Accept(listener, nullptr, nullptr);
    net::Close(listener);
    ASSERT_NE(net::kInvalidSocket, receiver_);
  }
  // Reads exactly size bytes from the receiving end.
  std::string Drain(std::size_t size) {
    std::string sink(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const int n = net::Recv(receiver_, sink.data() + got, static_cast<int>(size - got));
      // End of stream or an error ends the loop early, and the shortened result then fails the
      // caller's comparison.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    sink.resize(got);
    return sink;
  }
  static long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  }
  int sender_ = net::kInvalidSocket;
  int receiver_ = net::kInvalidSocket;
};

TEST_F(SendPacingTest, PausesAfterEachPieceOnlyForSmallPiecesOrDialUp) {
  struct Case {
    std::uint32_t trans_size;
    std::uintptr_t ras;
    bool paced;
  };
  // 511 and 512 sit on either side of the size limit; 4096 with a nonzero handle shows that
  // dial-up alone is enough.
  const Case cases[] = {{511, 0, true}, {4096, 7, true}, {512, 0, false}, {4096, 0, false}};
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TransSize " << c.trans_size << " dial-up " << c.ras);
    program_options.TransSize = c.trans_size;
    ras_connection = c.ras;
    const std::string bytes(3 * c.trans_size, 'p');  // three pieces
    const auto start = std::chrono::steady_clock::now();
    // Nothing reads until the send returns, so the data, at most 3 * 4096 = 12288 bytes, has to
    // fit in the socket buffers.
    ASSERT_EQ(static_cast<int>(bytes.size()), SendAll(sender_, bytes.data(), static_cast<int>(bytes.size())));
    const auto ms = MsSince(start);
    if (c.paced) {
      // Three pauses of 100 ms: the last piece is followed by one too, as pauses only between
      // pieces would give 200.
      EXPECT_GE(ms, 300);
    } else {
      EXPECT_LT(ms, 300);  // not even the three pauses of a paced send
    }
    EXPECT_EQ(bytes, Drain(bytes.size()));
  }
}

TEST_F(SendPacingTest, CommandLinesAreNeverPacedDataSendsAreAndSayWhyOnce) {
  Connect();
  program_options.TransSize = 511;
  // Both reasons to pace hold here, which also settles below which of them is logged.
  ras_connection = 7;
  // Twenty command lines: paced, they would take at least two seconds.
  auto start = std::chrono::steady_clock::now();
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    // Four letters plus the CR and LF that SendLine adds.
    ASSERT_EQ(6, SendLine(sender_, "NOOP"));
    expected += "NOOP\r\n";
  }
  EXPECT_LT(MsSince(start), 1000);
  EXPECT_EQ(expected, Drain(expected.size()));
  EXPECT_FALSE(LogHasPrefix(L"Sends are paced")) << DumpLog();

  // Data: two pieces, two pauses, and the reason logged once for the run.
  const std::string bytes(2 * 511, 'd');
  // The second round must still pause, yet add no second notice.
  for (int round = 0; round < 2; ++round) {
    start = std::chrono::steady_clock::now();
    ASSERT_EQ(static_cast<int>(bytes.size()), SendAll(sender_, bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_GE(MsSince(start), 200);
    EXPECT_EQ(bytes, Drain(bytes.size()));
  }
  EXPECT_EQ(1, CountLog(L"Sends are paced: the transmission size is below 512 (Options)")) << DumpLog();
  EXPECT_FALSE(LogHasPrefix(L"Sends are paced: a dial-up")) << DumpLog();
}

TEST_F(SendPacingTest, ADialUpConnectionIsNamedAsTheReason) {
  Connect();
  program_options.TransSize = 4096;
  ras_connection = 7;
  // Three bytes are less than one piece, and still count as a paced send.
  ASSERT_EQ(3, SendAll(sender_, "abc", 3));
  EXPECT_EQ("abc", Drain(3));
  EXPECT_EQ(1, CountLog(L"Sends are paced: a dial-up connection is open")) << DumpLog();
}

}  // namespace
