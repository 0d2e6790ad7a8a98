// A worker stopped while it opens a connection leaves no socket behind: the new
// socket is in no state variable yet, so nothing else could ever close it.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "state/session_profile.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001u;

int OpenFds() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class StoppedConnectTest : public enginetest::EngineTest {};

TEST_F(StoppedConnectTest, ConnectWaitingOnAFullServerClosesItsSocket) {
  // A listener whose accept queue is full drops further SYNs, so the next
  // connect stays pending until the worker is stopped.
  int listener = net::Socket();
  ASSERT_EQ(0, net::Bind(listener, kLoopback, 0));
  ASSERT_EQ(0, net::Listen(listener, 0));
  std::uint32_t addr = 0;
  std::uint16_t port = 0;
  ASSERT_EQ(0, net::GetSockName(listener, &addr, &port));
  std::vector<int> queued;
  for (int i = 0; i < 3; ++i) {
    int c = net::Socket();
    fcntl(c, F_SETFL, O_NONBLOCK);
    net::Connect(c, kLoopback, port);
    queued.push_back(c);
  }
  session_profile.FtpPort = port;

  const int before = OpenFds();
  std::atomic<bool> returned{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    ConnectControl(L"127.0.0.1");
    returned = true;
  }));
  // The worker's socket exists once the count rises; give the connect time to block.
  for (int i = 0; i < 2000 && OpenFds() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  threads::StopWorker();

  EXPECT_FALSE(returned);
  EXPECT_EQ(before, OpenFds());
  for (int c : queued) net::Close(c);
  net::Close(listener);
}

}  // namespace
