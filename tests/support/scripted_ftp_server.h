// A scripted FTP server on loopback for transcript tests.
//
// Each accepted control connection plays the next Dialogue added with
// AddSession (connections beyond the last one are closed at once). A dialogue is
// a list of steps run in order on the server's own thread:
//
//   ftptest::ScriptedFtpServer server;
//   server.AddSession(ftptest::Dialogue()
//       .Reply("220 ready")
//       .Expect("USER joe").Reply("331 password please")
//       .ExpectMatch("PASS .*").Reply("230 in")
//       .Expect("TYPE I").Reply("200 ok")
//       .Expect("PASV").Pasv()                      // 227 (127,0,0,1,p1,p2), listens
//       .Expect("RETR a.txt").Reply("150 here")
//       .AcceptData().DataSend("hello").DataClose()
//       .Reply("226 done"));
//   server.Start();
//   ... run the client against 127.0.0.1:server.port() ...
//   server.WaitDone();                 // all sessions played (or time-out)
//   EXPECT_EQ(server.Failures(), std::vector<std::string>{});
//   EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER joe", ...}));
//
// Expect records a mismatch in Failures() and goes on with the dialogue. A step
// that waits (a command, a data connection, data) gives up after the server's
// step time-out (10 s by default) and records a failure; nothing waits forever.
// After the last step the server keeps reading: further commands are recorded in
// Commands() and answered "500 end of script" until the client closes.
//
// Named gates hold the dialogue at a point instead of a sleep: Gate("x") marks
// "x" reached and waits until the test calls Release("x") (or the step time-out
// passes, a failure); the test waits for the point with WaitGate("x").
//
// FEAT: unless the step waiting for a command expects FEAT (Expect("FEAT") or a
// pattern that matches it), the server answers it "500 'FEAT': command not
// understood" like a server that does not know it, and leaves it out of
// Commands(); FeatRefused() counts those.
//
// Active mode: an Expect that receives a "PORT h1,h2,h3,h4,p1,p2" or an
// "EPRT |2|::1|port|" command remembers the address; ConnectData connects to it
// (from the source address given, by default the server's own address, or ::1
// for an EPRT address of IPv6; e.g. 127.0.0.9 to play a stranger).
//
// A server made with an address of its own (OwnLoopbackAddress in
// loopback_address.h) keeps the data connections that another test's server
// makes late out of its client's transfers: the client takes an active-mode
// data connection only from its server's address, and passive ports of other
// servers lie on other addresses.
//
// IPv6: a server made with "::1" listens there; Epsv answers EPSV with
// "229 Entering Extended Passive Mode (|||port|)" and listens on the server's
// own address.
#pragma once

#include <atomic>
#include <condition_variable>
#include <set>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ftptest {

struct Step {
  enum class Kind {
    Expect,        // text: the exact command line (without CR LF)
    ExpectMatch,   // text: a regular expression (ECMAScript, whole line)
    Send,          // text: raw bytes on the control connection
    Delay,         // ms
    Drop,          // closes the control connection; the session ends
    Pasv,          // text: announced address ("" = where it listens); listens on the server's IPv4 address
    Epsv,          // 229 with the port; listens on the server's address
    AcceptData,    // accepts the client's passive data connection
    ConnectData,   // text: source address; connects to the last PORT or EPRT address
    DataSend,      // text: bytes; chunk and ms: pieces with pauses (slow data)
    DataReceive,   // reads until the client closes; chunk and ms: a slow reader
    DataClose,     // closes the data connection
    AwaitClose,    // reads commands until the client closes the control connection
    Gate,          // text: name; waits for Release(name)
    SendEndless,   // text: a line sent again and again until the client stops taking it
  };
  Kind kind;
  std::string text;
  int ms = 0;
  std::size_t chunk = 0;
};

class Dialogue {
 public:
  Dialogue& Expect(std::string command);
  Dialogue& ExpectMatch(std::string pattern);
  // One reply line; CR LF is added.
  Dialogue& Reply(const std::string& line);
  // Several reply lines in one write.
  Dialogue& ReplyLines(const std::vector<std::string>& lines);
  // Raw bytes, sent as they are (no line end added).
  Dialogue& Send(std::string bytes);
  Dialogue& Delay(int ms);
  Dialogue& Drop();
  // Opens a listener on the server's address (127.0.0.1 for a server on ::1)
  // and replies "227 Entering Passive Mode (a,b,c,d,p1,p2)." with the announced
  // address (dotted; by default the one it listens on).
  Dialogue& Pasv(std::string announced_address = "");
  // Opens a listener on the server's own address (either family) and replies
  // "229 Entering Extended Passive Mode (|||port|)".
  Dialogue& Epsv();
  Dialogue& AcceptData();
  // Empty: the server's address (127.0.0.1 for a server on ::1), or ::1 for
  // an EPRT address of IPv6.
  Dialogue& ConnectData(std::string source_address = "");
  // Sends bytes on the data connection; with chunk > 0 in pieces of chunk bytes
  // with pause_ms between them.
  Dialogue& DataSend(std::string bytes, std::size_t chunk = 0, int pause_ms = 0);
  // Reads the data connection until the client closes it; with chunk > 0 at
  // most chunk bytes per read with pause_ms between reads (a slow reader).
  Dialogue& DataReceive(std::size_t chunk = 0, int pause_ms = 0);
  Dialogue& DataClose();
  Dialogue& AwaitClose();
  // Holds the dialogue until the test releases the gate.
  Dialogue& Gate(std::string name);
  // Raw bytes in pieces of chunk bytes with pause_ms between them (a trickle).
  Dialogue& SendSlowly(std::string bytes, std::size_t chunk, int pause_ms);
  // The line (CR LF added) sent over and over until the client closes the
  // connection, stops reading for the step time-out, or the server stops.
  Dialogue& SendEndless(const std::string& line);

  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

class ScriptedFtpServer {
 public:
  // Listens on 127.0.0.1 (or another loopback address, ::1 included) on a free
  // port.
  explicit ScriptedFtpServer(const std::string& address = "127.0.0.1");
  ~ScriptedFtpServer();
  ScriptedFtpServer(const ScriptedFtpServer&) = delete;
  ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

  const std::string& address() const { return address_; }
  std::uint16_t port() const { return port_; }
  void AddSession(Dialogue dialogue);
  void set_step_timeout_ms(int ms) { step_timeout_ms_ = ms; }
  void Start();
  // Waits until every session has been played to its end (the client closed or
  // the dialogue dropped it). False on time-out.
  bool WaitDone(int timeout_ms = 10000);
  // Stops the server thread and closes every socket (also done by the
  // destructor).
  void Stop();

  // Every command line received, in order, over all sessions.
  std::vector<std::string> Commands() const;
  std::vector<std::string> Failures() const;
  // The bytes of each DataReceive, in order.
  std::vector<std::string> ReceivedData() const;
  // "a.b.c.d" (or the IPv6 text) of the client end of each data connection made (both modes), and
  // the local address it reached (the server end).
  std::vector<std::string> DataPeers() const;
  std::vector<std::string> DataLocalAddresses() const;
  int SessionsAccepted() const { return sessions_accepted_; }
  // Waits until the dialogue has reached the gate; false on time-out.
  bool WaitGate(const std::string& name, int timeout_ms = 10000);
  void Release(const std::string& name);
  int FeatRefused() const { return feat_refused_; }

 private:
  void Run();
  void Play(int control, const Dialogue& dialogue);
  bool ReadCommand(int control, std::string* line, int timeout_ms);
  void Fail(std::string text);
  void CloseData();
  // The server's address when it is IPv4, else 127.0.0.1.
  std::string OwnIpv4() const;

  std::string address_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  int step_timeout_ms_ = 10000;
  std::vector<Dialogue> sessions_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> sessions_accepted_{0};
  std::atomic<int> feat_refused_{0};

  // Server-thread state of the session being played.
  std::string pending_input_;
  bool expect_feat_ = false;
  int pasv_listener_ = -1;
  int data_ = -1;
  std::string port_host_ = "127.0.0.1";
  std::uint16_t port_port_ = 0;

  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<std::string> failures_;
  std::vector<std::string> received_;
  std::vector<std::string> data_peers_;
  std::vector<std::string> data_locals_;
  std::condition_variable gate_cv_;
  std::set<std::string> gates_reached_;
  std::set<std::string> gates_released_;
};

}  // namespace ftptest
