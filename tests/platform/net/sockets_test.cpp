// The socket layer: strict dotted addresses, errno mapped to the handheld's
// numbers, a loopback exchange, failures, stops while waiting and connecting,
// the host name and name lookup.
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "support/thread_state.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;  // 127.0.0.1

using ftptest::ThreadSleeping;

// A listening socket on 127.0.0.1 with a port of the system's choosing.
struct Listener {
  int s = net::kInvalidSocket;
  std::uint16_t port = 0;
  explicit Listener(int backlog = 5) {
    s = net::Socket();
    EXPECT_NE(net::kInvalidSocket, s);
    EXPECT_EQ(0, net::Bind(s, kLoopback, 0));
    EXPECT_EQ(0, net::Listen(s, backlog));
    std::uint32_t addr = 0;
    // Bind was given port 0, so the real port is known only from here on.
    EXPECT_EQ(0, net::GetSockName(s, &addr, &port));
    EXPECT_EQ(kLoopback, addr);
  }
  ~Listener() { net::Close(s); }
};

// Runs block on the worker, waits until it is really asleep in the kernel, stops
// it and checks that it went no further.
void ExpectStoppedWhileBlocked(const std::function<void()>& block) {
  // Zero means that the worker has not yet run; the wait below needs a real thread number before
  // it can look up the state.
  std::atomic<long> tid{0};
  std::atomic<bool> passed{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    tid = syscall(SYS_gettid);
    block();
    passed = true;
  }));
  while (tid == 0 || !ThreadSleeping(tid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Stopping any sooner could catch the worker before it entered the call, and the test would
  // prove nothing. The worker uses this function's variables by reference, so it must be finished
  // before they go away.
  threads::StopWorker();
  EXPECT_FALSE(passed);
  EXPECT_FALSE(threads::WorkerRunning());
}

TEST(NetAddress, StrictDottedDecimalOnly) {
  const struct {
    const char* text;
    std::uint32_t addr;
  } cases[] = {
      {"127.0.0.1", 0x7F000001},
      {"0.0.0.0", 0},
      {"10.20.30.40", 0x0A141E28},
      {"127.000.000.009", 0x7F000009},
      {"256.0.0.1", net::kNoAddress},
      {"127.0.0", net::kNoAddress},
      {"127.0.0.1.", net::kNoAddress},
      {"127.0.0.1 ", net::kNoAddress},
      {" 127.0.0.1", net::kNoAddress},
      {"127..0.1", net::kNoAddress},
      {"0x7f.0.0.1", net::kNoAddress},
      {"2130706433", net::kNoAddress},
      {"1270.0.0.1", net::kNoAddress},
      {"-1.0.0.1", net::kNoAddress},
      {"localhost", net::kNoAddress},
      {"", net::kNoAddress},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.addr, net::InetAddr(c.text)) << c.text;
  }
  EXPECT_EQ("127.0.0.9", net::InetNtoa(0x7F000009));
  EXPECT_EQ("255.1.0.10", net::InetNtoa(0xFF01000A));
}

TEST(NetErrors, ErrnoMapsToHandheldNumbers) {
  EXPECT_EQ(net::WSAECONNREFUSED, net::FromErrno(ECONNREFUSED));
  EXPECT_EQ(net::WSAETIMEDOUT, net::FromErrno(ETIMEDOUT));
  EXPECT_EQ(net::WSAEADDRINUSE, net::FromErrno(EADDRINUSE));
  // Linux reports EPIPE for a send on a connection that can no longer carry data; callers get the
  // same number as for a reset.
  EXPECT_EQ(net::WSAECONNRESET, net::FromErrno(EPIPE));
  EXPECT_EQ(net::WSAENOTSOCK, net::FromErrno(ENOTSOCK));
  EXPECT_EQ(net::WSAEHOSTUNREACH, net::FromErrno(EHOSTUNREACH));
  EXPECT_EQ(net::WSASYSCALLFAILURE, net::FromErrno(ENOSYS));
  EXPECT_EQ(0, net::Startup(1, 1));
  // Startup returns the error number itself, unlike the socket calls, which return kSocketError
  // and leave the number to LastError.
  EXPECT_EQ(net::WSAVERNOTSUPPORTED, net::Startup(1, 0));
  net::Cleanup();
}

TEST(NetSockets, LoopbackExchange) {
  Listener listener;
  const int client = net::Socket();
  ASSERT_EQ(0, net::SetReuseAddress(client, true));
  // The kernel completes the connection into the listener's queue before anyone accepts it, so one
  // thread can play both sides.
  ASSERT_EQ(0, net::Connect(client, kLoopback, listener.port));
  std::uint32_t peer = 0;
  std::uint16_t peer_port = 0;
  const int server = net::Accept(listener.s, &peer, &peer_port);
  ASSERT_NE(net::kInvalidSocket, server);
  EXPECT_EQ(kLoopback, peer);
  std::uint16_t client_port = 0;
  ASSERT_EQ(0, net::GetSockName(client, nullptr, &client_port));
  EXPECT_EQ(client_port, peer_port);

  ASSERT_EQ(5, net::Send(client, "220 x", 5));
  // Send can return before the bytes have reached the other socket, so the count below is taken
  // only after this wait.
  EXPECT_EQ(threads::Wait::Ready, threads::WaitReadable(server, 5000));
  unsigned long waiting = 0;
  ASSERT_EQ(0, net::BytesReadable(server, &waiting));
  EXPECT_EQ(5u, waiting);
  char buf[16] = {};
  ASSERT_EQ(3, net::Recv(server, buf, 3));  // the rest stays for the next read
  EXPECT_EQ(0, std::memcmp(buf, "220", 3));
  ASSERT_EQ(0, net::BytesReadable(server, &waiting));
  EXPECT_EQ(2u, waiting);

  // Closing with linger 0 resets: the peer reads the end or a reset, never hangs.
  ASSERT_EQ(0, net::SetLinger(client, true, 0));
  ASSERT_EQ(0, net::Shutdown(client));
  ASSERT_EQ(0, net::Close(client));
  // The 2 bytes left of the 5 are still delivered first; only then does a read return 0 for the
  // end.
  EXPECT_EQ(2, net::Recv(server, buf, sizeof buf));
  EXPECT_EQ(0, net::Recv(server, buf, sizeof buf));
  EXPECT_EQ(0, net::Close(server));
}

TEST(NetSockets, FailuresCarryHandheldNumbers) {
  std::uint16_t free_port = 0;
  {
    Listener gone;
    free_port = gone.port;
  }  // nobody listens there any more
  const int s = net::Socket();
  EXPECT_EQ(net::kSocketError, net::Connect(s, kLoopback, free_port));
  EXPECT_EQ(net::WSAECONNREFUSED, net::LastError());
  net::Close(s);

  Listener busy;
  const int t = net::Socket();
  EXPECT_EQ(net::kSocketError, net::Bind(t, kLoopback, busy.port));
  EXPECT_EQ(net::WSAEADDRINUSE, net::LastError());
  net::Close(t);

  EXPECT_EQ(net::kSocketError, net::Recv(-1, nullptr, 0));
  EXPECT_EQ(net::WSAEBADF, net::LastError());
  unsigned long n;
  EXPECT_EQ(net::kSocketError, net::BytesReadable(12345, &n));
}

TEST(NetSockets, StoppedWhileWaiting) {
  Listener listener;
  SCOPED_TRACE("accept");
  ExpectStoppedWhileBlocked([&] { net::Accept(listener.s, nullptr, nullptr); });

  // This reuses the listener whose Accept was just stopped, which shows that the stop left it
  // working.
  const int client = net::Socket();
  ASSERT_EQ(0, net::Connect(client, kLoopback, listener.port));
  const int server = net::Accept(listener.s, nullptr, nullptr);
  ASSERT_GE(server, 0);
  {
    SCOPED_TRACE("recv");
    char buf[8];
    ExpectStoppedWhileBlocked([&] { net::Recv(server, buf, sizeof buf); });
  }
  {
    SCOPED_TRACE("socket wait");
    // The time limit is far longer than the test should take, so the stop is what ends the wait.
    ExpectStoppedWhileBlocked([&] { threads::WaitReadable(server, 600000); });
  }
  {
    SCOPED_TRACE("send into a full window");
    // Nobody reads on the server side, so repeated sends fill the buffers until one of them
    // sleeps. Only this direction fills up, which leaves room for the server's one-byte send at
    // the end.
    std::vector<char> chunk(1 << 16, 'x');
    ExpectStoppedWhileBlocked([&] {
      for (;;) net::Send(client, chunk.data(), static_cast<int>(chunk.size()));
    });
  }
  // The sockets are left open and usable, as a forced stop would leave them.
  EXPECT_EQ(1, net::Send(server, "y", 1));
  net::Close(client);
  net::Close(server);
}

TEST(NetSockets, StoppedWhileConnecting) {
  // A listener whose accept queue is full drops further SYNs, so the next
  // connect stays pending.
  Listener full(0);
  // On Linux a backlog of 0 still leaves room for one finished connection, so three attempts are
  // more than enough to fill the queue. Nothing accepts here, so it does not drain.
  std::vector<int> queued;
  for (int i = 0; i < 3; ++i) {
    int c = net::Socket();
    fcntl(c, F_SETFL, O_NONBLOCK);  // these must not wait themselves
    net::Connect(c, kLoopback, full.port);
    queued.push_back(c);
  }
  const int pending = net::Socket();
  ExpectStoppedWhileBlocked([&] { net::Connect(pending, kLoopback, full.port); });
  net::Close(pending);
  // These are closed last, because the queue has to stay full while the pending connect is being
  // tested.
  for (int c : queued) net::Close(c);
}

TEST(NetNames, HostNameAndLookup) {
  char name[256];
  ASSERT_EQ(0, net::GetHostName(name, sizeof name));
  EXPECT_GT(std::strlen(name), 0u);
  char tiny[1];
  // One byte holds only the terminator, so a host name that is not empty cannot fit.
  EXPECT_EQ(net::kSocketError, net::GetHostName(tiny, sizeof tiny));
  EXPECT_EQ(net::WSAEFAULT, net::LastError());

  std::uint32_t addr = 0;
  ASSERT_TRUE(net::LookupHost("127.0.0.9", &addr));
  EXPECT_EQ(0x7F000009u, addr);
  EXPECT_FALSE(net::LookupHost("", &addr));
  EXPECT_EQ(net::WSAHOST_NOT_FOUND, net::LastError());

  // On a worker the lookup runs beside it and still reports its result.
  std::atomic<std::uint32_t> worker_addr{0};
  ASSERT_TRUE(threads::StartWorker([&] {
    std::uint32_t a = 0;
    if (net::LookupHost("localhost", &a)) worker_addr = a;
  }));
  while (threads::WorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  threads::StopWorker();
  // The variable stays 0 if the lookup fails, so this one comparison covers failure as well as a
  // wrong address.
  EXPECT_EQ(kLoopback, worker_addr.load());
}

}  // namespace
