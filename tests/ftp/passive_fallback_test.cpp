// Active mode that the server cannot use: the transfer is tried once in passive
// mode, the connection's later transfers go passive at once, and a new
// connection starts in active mode again.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "state/session_profile.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Drives DoGet and DoPut against servers whose scripts fix which of PORT and PASV the client may
// send at each step. Login and PassiveRetr append common steps to a named Dialogue, which is then
// queued as one session. Sessions are served in the order they were added, so CloseControl has to
// come between two calls of Connect. This text is the shared tail of the log lines that announce
// the change of mode, and counting such a line once shows that the change is made once per
// connection.
constexpr wchar_t kSuggestion[] =
    L": trying passive mode (the Passive Mode option in Options makes it the default)";

// Takes and returns the caller's Dialogue, so the chain goes on in the same object; the 230 to
// USER means that no PASS is expected.
Dialogue& Login(Dialogue& d) { return d.Reply("220 ready").Expect("USER joe").Reply("230 in"); }

Dialogue& PassiveRetr(Dialogue& d, const std::string& name, const std::string& data) {
  return d.Expect("PASV").Pasv().Expect("RETR " + name).Reply("150 here it comes").AcceptData()
      .DataSend(data).DataClose().Reply("226 done");
}

class PassiveFallbackTest : public EngineTest {
 protected:
  // A failed ASSERT leaves only this function, not the test that called it.
  void Connect() {
    ctrl_skt = DoConnect(L"127.0.0.1");
    ASSERT_NE(ctrl_skt, -1) << DumpLog();
  }
};

TEST_F(PassiveFallbackTest, RefusedPortTriesPassiveOnceAndTheConnectionStaysPassive) {
  ScriptedFtpServer server;
  Dialogue first;
  // The refusal comes before RETR was sent, so the script sees RETR a once, after PASV. The next
  // transfer starts with PASV directly.
  Login(first).Expect("TYPE I").Reply("200 binary")
      .ExpectMatch("PORT [0-9,]+").Reply("500 PORT not allowed");
  PassiveRetr(first, "a", "first");
  PassiveRetr(first, "b", "second");
  first.AwaitClose();
  server.AddSession(first);
  // A new connection asks for active mode again; this server takes it.
  Dialogue second;
  Login(second).Expect("TYPE I").Reply("200 binary")
      .ExpectMatch("PORT [0-9,]+").Reply("200 PORT ok")
      .Expect("RETR c").Reply("150 here it comes").ConnectData().DataSend("third").DataClose()
      .Reply("226 done").AwaitClose();
  server.AddSession(second);
  UseServer(server);
  server.Start();

  Connect();
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 2) << DumpLog();
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR b", L"b", L"b", L'I'), 2) << DumpLog();
  // Two transfers ran but the line is counted once: the second did not try PORT again.
  EXPECT_EQ(CountLog(std::wstring(L"The server refused PORT (500)") + kSuggestion), 1) << DumpLog();
  // Ends the first session; the one opened next is scripted to begin with PORT.
  CloseControl();
  Connect();
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR c", L"c", L"c", L'I'), 2) << DumpLog();
  CloseControl();

  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << DumpLog();
  EXPECT_EQ(ReadDeviceFile(L"\\a"), "first");
  EXPECT_EQ(ReadDeviceFile(L"\\b"), "second");
  EXPECT_EQ(ReadDeviceFile(L"\\c"), "third");
}

// The server cannot connect back: it says so (425), or says nothing until the
// client's wait for the data connection has timed out.
TEST_F(PassiveFallbackTest, ADataConnectionThatNeverComesTriesPassiveOnce) {
  session_profile.Timeout = 2;
  ScriptedFtpServer server;
  Dialogue d;
  // PORT is accepted here, so RETR is already out when the 425 arrives. The client has to send the
  // same RETR again after PASV, which is why it is scripted twice.
  Login(d).Expect("TYPE I").Reply("200 binary")
      .ExpectMatch("PORT [0-9,]+").Reply("200 PORT ok")
      .Expect("RETR a").Reply("150 opening").Reply("425 Can't open data connection");
  PassiveRetr(d, "a", "first");
  d.ExpectMatch("PASV").Pasv().Expect("STOR b").Reply("150 send it").AcceptData().DataReceive()
      .Reply("226 stored");
  d.AwaitClose();
  server.AddSession(d);
  Dialogue late;
  Login(late).Expect("TYPE I").Reply("200 binary")
      .ExpectMatch("PORT [0-9,]+").Reply("200 PORT ok")
      .Expect("STOR c").Reply("150 send it").Gate("late").Reply("425 no connection");
  late.ExpectMatch("PASV").Pasv().Expect("STOR c").Reply("150 send it").AcceptData().DataReceive()
      .Reply("226 stored").AwaitClose();
  server.AddSession(late);
  UseServer(server);
  server.Start();
  WriteDeviceFile(L"\\b", "bee");
  WriteDeviceFile(L"\\c", "sea");

  Connect();
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 2) << DumpLog();
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR b", L"b", L'I'), 2) << DumpLog();
  EXPECT_EQ(CountLog(std::wstring(L"The server could not open the data connection (425)") +
                     kSuggestion), 1) << DumpLog();
  CloseControl();

  // The 425 is held back until the client has given up waiting.
  Connect();
  // DoPut blocks this thread while it waits, so the gate needs a second one. It polls for the log
  // line for at most 1000 x 10 ms = 10 seconds and then opens the gate anyway, so that a missing
  // line cannot hold the server for good.
  std::thread release([&] {
    ASSERT_TRUE(server.WaitGate("late"));
    for (int i = 0; i < 1000 && !LogHasPrefix(L"accept"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.Release("late");
  });
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR c", L"c", L'I'), 2) << DumpLog();
  release.join();
  // The client gave up before the 425 was released, so the reason logged is the missing connection
  // and not the code.
  EXPECT_EQ(CountLog(std::wstring(L"The server's data connection never came") + kSuggestion), 1)
      << DumpLog();
  CloseControl();

  ASSERT_TRUE(server.WaitDone()) << DumpLog();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << DumpLog();
  // Only uploads count as received data: one from each session, in session order.
  EXPECT_EQ(server.ReceivedData(), (std::vector<std::string>{"bee", "sea"}));
  EXPECT_EQ(ReadDeviceFile(L"\\a"), "first");
}

}  // namespace
