// Send pacing: a 100 ms pause after every piece with small pieces or while a
// dial-up connection is open, none otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "platform/net/sockets.h"
#include "script/ras.h"
#include "settings/program_options.h"

namespace {

class SendPacingTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    ras_connection = 0;
    for (int s : {sender_, receiver_}) {
      if (s != net::kInvalidSocket) net::Close(s);
    }
    EngineTest::TearDown();
  }
  // A connected pair of loopback sockets.
  void Connect() {
    const int listener = net::Socket();
    std::uint16_t port = 0;
    ASSERT_EQ(0, net::Bind(listener, 0x7F000001u, 0));
    ASSERT_EQ(0, net::Listen(listener, 1));
    ASSERT_EQ(0, net::GetSockName(listener, nullptr, &port));
    sender_ = net::Socket();
    ASSERT_EQ(0, net::Connect(sender_, 0x7F000001u, port));
    receiver_ = net::Accept(listener, nullptr, nullptr);
    net::Close(listener);
    ASSERT_NE(net::kInvalidSocket, receiver_);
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
  const Case cases[] = {{511, 0, true}, {4096, 7, true}, {512, 0, false}, {4096, 0, false}};
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TransSize " << c.trans_size << " dial-up " << c.ras);
    program_options.TransSize = c.trans_size;
    ras_connection = c.ras;
    const std::string bytes(3 * c.trans_size, 'p');  // three pieces
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(static_cast<int>(bytes.size()), SendAll(sender_, bytes.data(), static_cast<int>(bytes.size())));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (c.paced) {
      EXPECT_GE(ms, 300);
    } else {
      EXPECT_LT(ms, 300);  // not even the three pauses of a paced send
    }
    std::vector<char> sink(bytes.size());
    int got = 0;
    while (got < static_cast<int>(bytes.size())) {
      const int n = net::Recv(receiver_, sink.data() + got, static_cast<int>(sink.size()) - got);
      ASSERT_GT(n, 0);
      got += n;
    }
    EXPECT_EQ(bytes, std::string(sink.begin(), sink.end()));
  }
}

}  // namespace
