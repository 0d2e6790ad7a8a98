// The scripted server: the dialogue steps, the listeners on loopback ports, and
// the server thread that plays each connection's dialogue (control and data
// connections, gates, slow and endless sends) and records what it saw.
#include "support/scripted_ftp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>

namespace ftptest {
namespace {

// Upper bound of a single poll or gate wait, after which the loops look at stopping_ and their
// deadline again.
constexpr int kPollSliceMs = 50;

std::uint32_t ParseAddress(const std::string& dotted) {
  in_addr a{};
  if (inet_pton(AF_INET, dotted.c_str(), &a) != 1) return 0x7F000001u;
  return ntohl(a.s_addr);
}

// A loopback address of either family ("127.0.0.1", "::1") with a port, as the
// system takes it. An address that is not a literal stands for 127.0.0.1.
struct Endpoint {
  sockaddr_storage sa{};
  socklen_t len = 0;
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&sa); }
};

Endpoint MakeEndpoint(const std::string& text, std::uint16_t port) {
  Endpoint e;
  in6_addr a6{};
  if (text.find(':') != std::string::npos && inet_pton(AF_INET6, text.c_str(), &a6) == 1) {
    auto* sa = reinterpret_cast<sockaddr_in6*>(&e.sa);
    sa->sin6_family = AF_INET6;
    sa->sin6_addr = a6;
    sa->sin6_port = htons(port);
    e.len = sizeof *sa;
    return e;
  }
  auto* sa = reinterpret_cast<sockaddr_in*>(&e.sa);
  sa->sin_family = AF_INET;
  sa->sin_addr.s_addr = htonl(ParseAddress(text));
  sa->sin_port = htons(port);
  e.len = sizeof *sa;
  return e;
}

std::string FormatEndpoint(const sockaddr_storage& sa) {
  char text[INET6_ADDRSTRLEN] = {};
  if (sa.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr, text, sizeof text);
  else
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
  return text;
}

int ListenOnPort(const std::string& addr, std::uint16_t wanted, std::uint16_t* port) {
  Endpoint e = MakeEndpoint(addr, wanted);
  int s = socket(e.sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(s, e.get(), e.len) != 0 || listen(s, 4) != 0) {
    const int error = errno;
    close(s);
    errno = error;
    return -1;
  }
  socklen_t len = sizeof e.sa;
  getsockname(s, e.get(), &len);
  *port = ntohs(e.sa.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&e.sa)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&e.sa)->sin_port);
  return s;
}

// A listener on a port the system picks. When it has none left (a loaded
// machine whose tests leave many thousand closed connections waiting on their
// ports), a port named outright may still be shared with such connections:
// ports are then tried from a random start.
int ListenOn(const std::string& addr, std::uint16_t* port) {
  int s = ListenOnPort(addr, 0, port);
  if (s >= 0 || errno != EADDRINUSE) return s;
  static std::atomic<unsigned> next{static_cast<unsigned>(std::random_device{}())};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto wanted = static_cast<std::uint16_t>(10000 + next.fetch_add(7919) % 55000);
    s = ListenOnPort(addr, wanted, port);
    if (s >= 0) return s;
  }
  return -1;
}

void NameEnds(int s, std::string* peer, std::string* local) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  getpeername(s, reinterpret_cast<sockaddr*>(&sa), &len);
  *peer = FormatEndpoint(sa);
  len = sizeof sa;
  getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  *local = FormatEndpoint(sa);
}

// Sends everything unless the peer stops taking data for timeout_ms or the
// server is stopping; a test never hangs on a client that does not read.
bool SendAllBytes(int s, const std::string& bytes, const std::atomic<bool>& stopping,
                  int timeout_ms) {
  std::size_t done = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (done < bytes.size()) {
    if (stopping || std::chrono::steady_clock::now() > until) return false;
    pollfd p{s, POLLOUT, 0};
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    // POLLOUT promises some room, not room for all the rest. Without MSG_DONTWAIT a large send
    // could block past the deadline and ignore stopping_; without MSG_NOSIGNAL a client that has
    // closed would kill the test process with SIGPIPE.
    ssize_t n = send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
    // Progress renews the deadline, so timeout_ms limits a stall and not the whole transfer.
    until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  return true;
}

}  // namespace

Dialogue& Dialogue::Expect(std::string command) {
  steps_.push_back({Step::Kind::Expect, std::move(command)});
  return *this;
}
Dialogue& Dialogue::ExpectMatch(std::string pattern) {
  steps_.push_back({Step::Kind::ExpectMatch, std::move(pattern)});
  return *this;
}
Dialogue& Dialogue::Reply(const std::string& line) { return Send(line + "\r\n"); }
Dialogue& Dialogue::ReplyLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return Send(bytes);
}
Dialogue& Dialogue::Send(std::string bytes) {
  steps_.push_back({Step::Kind::Send, std::move(bytes)});
  return *this;
}
Dialogue& Dialogue::Delay(int ms) {
  steps_.push_back({Step::Kind::Delay, "", ms});
  return *this;
}
Dialogue& Dialogue::Drop() {
  steps_.push_back({Step::Kind::Drop});
  return *this;
}
Dialogue& Dialogue::Pasv(std::string announced_address) {
  steps_.push_back({Step::Kind::Pasv, std::move(announced_address)});
  return *this;
}
Dialogue& Dialogue::Epsv() {
  steps_.push_back({Step::Kind::Epsv});
  return *this;
}
Dialogue& Dialogue::AcceptData() {
  steps_.push_back({Step::Kind::AcceptData});
  return *this;
}
Dialogue& Dialogue::ConnectData(std::string source_address) {
  steps_.push_back({Step::Kind::ConnectData, std::move(source_address)});
  return *this;
}
Dialogue& Dialogue::DataSend(std::string bytes, std::size_t chunk, int pause_ms) {
  steps_.push_back({Step::Kind::DataSend, std::move(bytes), pause_ms, chunk});
  return *this;
}
Dialogue& Dialogue::DataReceive(std::size_t chunk, int pause_ms) {
  steps_.push_back({Step::Kind::DataReceive, "", pause_ms, chunk});
  return *this;
}
Dialogue& Dialogue::DataClose() {
  steps_.push_back({Step::Kind::DataClose});
  return *this;
}
Dialogue& Dialogue::AwaitClose() {
  steps_.push_back({Step::Kind::AwaitClose});
  return *this;
}

Dialogue& Dialogue::Gate(std::string name) {
  steps_.push_back({Step::Kind::Gate, std::move(name)});
  return *this;
}
// Shares the Send kind with plain replies; a nonzero chunk is what makes Play split the bytes and
// pause between them. With chunk 0 they go out in one piece and pause_ms is ignored.
Dialogue& Dialogue::SendSlowly(std::string bytes, std::size_t chunk, int pause_ms) {
  steps_.push_back({Step::Kind::Send, std::move(bytes), pause_ms, chunk});
  return *this;
}
Dialogue& Dialogue::SendEndless(const std::string& line) {
  steps_.push_back({Step::Kind::SendEndless, line + "\r\n"});
  return *this;
}

// Reached gates stay in the set, so this returns true at once when the script got there before the
// call.
bool ScriptedFtpServer::WaitGate(const std::string& name, int timeout_ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  return gate_cv_.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                           [&] { return gates_reached_.count(name) > 0; });
}

// The name is remembered, so a gate released before the script reaches it does not hold the script
// up.
void ScriptedFtpServer::Release(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  gates_released_.insert(name);
  gate_cv_.notify_all();
}

ScriptedFtpServer::ScriptedFtpServer(const std::string& address) : address_(address) {
  listener_ = ListenOn(address_, &port_);
  if (listener_ < 0) Fail("cannot listen on " + address_);
}

ScriptedFtpServer::~ScriptedFtpServer() { Stop(); }

std::string ScriptedFtpServer::OwnIpv4() const {
  return address_.find(':') == std::string::npos ? address_ : std::string("127.0.0.1");
}

void ScriptedFtpServer::AddSession(Dialogue dialogue) { sessions_.push_back(std::move(dialogue)); }

void ScriptedFtpServer::Start() {
  thread_ = std::thread([this] { Run(); });
}

// done_ is set when Run leaves its session loop, which also happens on an early stop, so true does
// not mean that the scripts matched.
bool ScriptedFtpServer::WaitDone(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done_) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The thread must be joined before the listener is closed, because Run still polls that
// descriptor. A second call, such as the destructor's after an explicit Stop, finds nothing left
// to join or close.
void ScriptedFtpServer::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

// Returns a copy taken under the lock, since the server thread may append while the test reads;
// the getters below do the same.
std::vector<std::string> ScriptedFtpServer::Commands() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return commands_;
}
std::vector<std::string> ScriptedFtpServer::Failures() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return failures_;
}
std::vector<std::string> ScriptedFtpServer::ReceivedData() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return received_;
}
std::vector<std::string> ScriptedFtpServer::DataPeers() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return data_peers_;
}
std::vector<std::string> ScriptedFtpServer::DataLocalAddresses() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return data_locals_;
}

// Locks mutex_, which is not recursive, so it must not be called with that lock held.
void ScriptedFtpServer::Fail(std::string text) {
  std::lock_guard<std::mutex> hold(mutex_);
  failures_.push_back(std::move(text));
}

void ScriptedFtpServer::CloseData() {
  if (data_ >= 0) close(data_);
  data_ = -1;
}

void ScriptedFtpServer::Run() {
  // Sessions run strictly one after another: a second client's connection waits in the backlog
  // until the first dialogue has ended.
  for (std::size_t n = 0; n < sessions_.size() && !stopping_; ++n) {
    int control = -1;
    while (!stopping_ && control < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, kPollSliceMs) > 0) control = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // Replies go out at once: short replies held back for an ACK cost tens of
      // milliseconds per command.
      if (control >= 0) {
        int one = 1;
        setsockopt(control, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      }
    }
    if (control < 0) break;
    ++sessions_accepted_;
    Play(control, sessions_[n]);
  }
  // Set before the loop below, so WaitDone can return while the thread goes on turning away extra
  // connections until Stop.
  done_ = true;
  // Late connections (more attempts than sessions) are refused by closing.
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) > 0) {
      int extra = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (extra >= 0) close(extra);
    }
  }
}

// Reads one command line (CR LF or LF stripped). False at the end of the
// connection, on time-out or when the server stops.
bool ScriptedFtpServer::ReadCommand(int control, std::string* line, int timeout_ms) {
  // One deadline covers the whole call; partial input or a refused FEAT does not extend it.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Buffered input is used before the socket is read. If "USER a" and "PASS b" arrive in one
    // recv, this call returns the first and the next call finds the second here.
    std::size_t lf = pending_input_.find('\n');
    if (lf != std::string::npos) {
      *line = pending_input_.substr(0, lf);
      pending_input_.erase(0, lf + 1);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      // The refused FEAT is counted but not put in commands_, and the loop goes on to the next
      // line, so scripts need no step for it.
      if (*line == "FEAT" && !expect_feat_) {
        // A server that does not know FEAT, unless the dialogue asks for it.
        ++feat_refused_;
        SendAllBytes(control, "500 'FEAT': command not understood\r\n", stopping_, timeout_ms);
        continue;
      }
      std::lock_guard<std::mutex> hold(mutex_);
      commands_.push_back(*line);
      return true;
    }
    if (stopping_ || std::chrono::steady_clock::now() > until) return false;
    pollfd p{control, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    char buffer[4096];
    ssize_t n = recv(control, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_input_.append(buffer, static_cast<std::size_t>(n));
  }
}

void ScriptedFtpServer::Play(int control, const Dialogue& dialogue) {
  pending_input_.clear();
  bool open = true;
  auto wait_fd = [this](int fd, short events) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_timeout_ms_);
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
      pollfd p{fd, events, 0};
      if (poll(&p, 1, kPollSliceMs) > 0) return true;
    }
    return false;
  };

  for (const Step& step : dialogue.steps()) {
    if (!open || stopping_) break;
    switch (step.kind) {
      case Step::Kind::Expect:
      case Step::Kind::ExpectMatch: {
        std::string line;
        expect_feat_ = step.kind == Step::Kind::Expect ? step.text == "FEAT"
                                                       : std::regex_match("FEAT", std::regex(step.text));
        const bool read = ReadCommand(control, &line, step_timeout_ms_);
        expect_feat_ = false;
        if (!read) {
          Fail("no command while waiting for \"" + step.text + "\"");
          open = false;
          break;
        }
        bool match = step.kind == Step::Kind::Expect ? line == step.text
                                                     : std::regex_match(line, std::regex(step.text));
        if (!match) Fail("expected \"" + step.text + "\", got \"" + line + "\"");
        unsigned a, b, c, d, p1, p2;
        if (line.rfind("PORT ", 0) == 0 &&
            std::sscanf(line.c_str() + 5, "%u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &p1, &p2) == 6) {
          port_host_ = std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
                       std::to_string(d);
          port_port_ = static_cast<std::uint16_t>((p1 << 8) | p2);
        }
        // "EPRT |2|::1|port|" (any delimiter).
        if (line.rfind("EPRT ", 0) == 0 && line.size() > 6) {
          std::vector<std::string> fields;
          const char delimiter = line[5];
          std::string field;
          for (std::size_t i = 6; i < line.size(); ++i) {
            if (line[i] != delimiter) {
              field += line[i];
              continue;
            }
            fields.push_back(field);
            field.clear();
          }
          if (fields.size() == 3) {
            port_host_ = fields[1];
            port_port_ = static_cast<std::uint16_t>(std::atoi(fields[2].c_str()));
          }
        }
        break;
      }
      case Step::Kind::Send:
        if (step.chunk == 0) {
          SendAllBytes(control, step.text, stopping_, step_timeout_ms_);
          break;
        }
        for (std::size_t at = 0; at < step.text.size() && !stopping_; at += step.chunk) {
          if (!SendAllBytes(control, step.text.substr(at, step.chunk), stopping_, step_timeout_ms_)) break;
          for (int waited = 0; waited < step.ms && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        break;
      case Step::Kind::SendEndless: {
        std::string block;
        while (block.size() < 16384) block += step.text;
        while (!stopping_ && SendAllBytes(control, block, stopping_, step_timeout_ms_)) {
        }
        break;
      }
      case Step::Kind::Gate: {
        std::unique_lock<std::mutex> hold(mutex_);
        gates_reached_.insert(step.text);
        gate_cv_.notify_all();
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_timeout_ms_);
        while (!stopping_ && gates_released_.count(step.text) == 0) {
          if (std::chrono::steady_clock::now() > until) {
            failures_.push_back("gate \"" + step.text + "\" not released");
            break;
          }
          gate_cv_.wait_for(hold, std::chrono::milliseconds(kPollSliceMs));
        }
        break;
      }
      case Step::Kind::Delay:
        for (int waited = 0; waited < step.ms && !stopping_; waited += 10)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      case Step::Kind::Drop:
        open = false;
        break;
      case Step::Kind::Pasv: {
        if (pasv_listener_ >= 0) close(pasv_listener_);
        std::uint16_t p = 0;
        pasv_listener_ = ListenOn(OwnIpv4(), &p);
        if (pasv_listener_ < 0) Fail("cannot listen for a passive data connection: " + std::string(std::strerror(errno)));
        std::uint32_t shown = ParseAddress(step.text.empty() ? OwnIpv4() : step.text);
        std::ostringstream reply;
        reply << "227 Entering Passive Mode (" << (shown >> 24) << ',' << ((shown >> 16) & 255) << ','
              << ((shown >> 8) & 255) << ',' << (shown & 255) << ',' << (p >> 8) << ',' << (p & 255)
              << ").\r\n";
        SendAllBytes(control, reply.str(), stopping_, step_timeout_ms_);
        break;
      }
      case Step::Kind::Epsv: {
        if (pasv_listener_ >= 0) close(pasv_listener_);
        std::uint16_t p = 0;
        pasv_listener_ = ListenOn(address_, &p);
        if (pasv_listener_ < 0) Fail("cannot listen for a passive data connection: " + std::string(std::strerror(errno)));
        SendAllBytes(control, "229 Entering Extended Passive Mode (|||" + std::to_string(p) + "|)\r\n",
                     stopping_, step_timeout_ms_);
        break;
      }
      case Step::Kind::AcceptData: {
        if (pasv_listener_ < 0 || !wait_fd(pasv_listener_, POLLIN)) {
          Fail("no passive data connection");
          break;
        }
        CloseData();
        data_ = accept4(pasv_listener_, nullptr, nullptr, SOCK_CLOEXEC);
        close(pasv_listener_);
        pasv_listener_ = -1;
        if (data_ >= 0) {
          std::string peer, local;
          NameEnds(data_, &peer, &local);
          std::lock_guard<std::mutex> hold(mutex_);
          data_peers_.push_back(peer);
          data_locals_.push_back(local);
        }
        break;
      }
      case Step::Kind::ConnectData: {
        CloseData();
        Endpoint to = MakeEndpoint(port_host_, port_port_);
        const bool v6 = to.sa.ss_family == AF_INET6;
        Endpoint from = MakeEndpoint(step.text.empty() ? (v6 ? "::1" : OwnIpv4()) : step.text, 0);
        data_ = socket(from.sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bind(data_, from.get(), from.len);
        if (port_port_ == 0 || connect(data_, to.get(), to.len) != 0) {
          Fail("cannot connect to the PORT address");
          CloseData();
          break;
        }
        std::string peer, local;
        NameEnds(data_, &peer, &local);
        std::lock_guard<std::mutex> hold(mutex_);
        data_peers_.push_back(local);  // our source address is the data peer the client sees
        data_locals_.push_back(peer);
        break;
      }
      case Step::Kind::DataSend: {
        if (data_ < 0) {
          Fail("DataSend without a data connection");
          break;
        }
        if (step.chunk == 0) {
          if (!SendAllBytes(data_, step.text, stopping_, step_timeout_ms_) && !stopping_)
            Fail("data not taken by the client");
          break;
        }
        for (std::size_t at = 0; at < step.text.size() && !stopping_; at += step.chunk) {
          if (!SendAllBytes(data_, step.text.substr(at, step.chunk), stopping_, step_timeout_ms_)) {
            if (!stopping_) Fail("data not taken by the client");
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
        }
        break;
      }
      case Step::Kind::DataReceive: {
        std::string got;
        if (data_ < 0) {
          Fail("DataReceive without a data connection");
        } else {
          for (;;) {
            if (!wait_fd(data_, POLLIN)) {
              Fail("data connection not closed by the client");
              break;
            }
            char buffer[65536];
            std::size_t want = step.chunk > 0 && step.chunk < sizeof buffer ? step.chunk : sizeof buffer;
            ssize_t n = recv(data_, buffer, want, 0);
            if (n < 0) Fail("data connection broken: " + std::string(std::strerror(errno)));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
            if (step.ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
          }
        }
        std::lock_guard<std::mutex> hold(mutex_);
        received_.push_back(std::move(got));
        break;
      }
      case Step::Kind::DataClose:
        CloseData();
        break;
      case Step::Kind::AwaitClose: {
        std::string line;
        while (ReadCommand(control, &line, step_timeout_ms_)) SendAllBytes(control, "500 end of script\r\n", stopping_, step_timeout_ms_);
        open = false;
        break;
      }
    }
  }
  // The script is over: answer what still comes until the client closes.
  std::string line;
  while (open && !stopping_ && ReadCommand(control, &line, step_timeout_ms_))
    SendAllBytes(control, "500 end of script\r\n", stopping_, step_timeout_ms_);
  CloseData();
  if (pasv_listener_ >= 0) close(pasv_listener_);
  pasv_listener_ = -1;
  close(control);
}

}  // namespace ftptest
