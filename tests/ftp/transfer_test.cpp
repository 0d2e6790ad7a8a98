// Transfers against scripted servers: the type rule, both data connection
// modes with their peer checks, the statistics lines and local file failures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "local/local_dir.h"
#include "platform/net/sockets.h"
#include "platform/threads/threads.h"
#include "state/program_options.h"
#include "state/session_profile.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

class TransferTest : public EngineTest {};

// A passive RETR of data, after the TYPE command when type is given.
Dialogue& PassiveRetr(Dialogue& d, const std::string& name, const std::string& data) {
  // The steps stand in the order the client must take them, and the data connection is closed
  // before the 226 so that the receiver sees the end of the data. No TYPE step is added here: a
  // caller that expects one puts it in front of the call. d is returned so that more steps can be
  // chained on.
  return d.Expect("PASV").Pasv().Expect("RETR " + name).Reply("150 here it comes").AcceptData()
      .DataSend(data).DataClose().Reply("226 done");
}

// The 230 comes straight after USER, so no PASS step is scripted.
Dialogue& Login(Dialogue& d) {
  return d.Reply("220 ready").Expect("USER joe").Reply("230 in");
}

TEST_F(TransferTest, TypeIsSentOncePerConnectionAndAgainAfterANewLogin) {
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  for (int session = 0; session < 2; ++session) {
    Dialogue d;
    Login(d).Expect("TYPE I").Reply("200 binary");
    PassiveRetr(d, "a", "first");
    PassiveRetr(d, "b", "second");
    d.AwaitClose();
    server.AddSession(d);
  }
  UseServer(server);
  server.Start();
  for (int session = 0; session < 2; ++session) {
    ctrl_skt = DoConnect(L"127.0.0.1");
    ASSERT_NE(ctrl_skt, -1) << DumpLog();
    EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 2) << DumpLog();
    EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR b", L"b", L"b", L'I'), 2) << DumpLog();
    CloseControl();
  }
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(ReadDeviceFile(L"\\b"), "second");
}

// The downloads ask for L, L and A. The script expects TYPE L 8 before the first, nothing before
// the second and TYPE A before the third, so a command is due only when the type changes.
TEST_F(TransferTest, TypeL8IsSentOnceWhileTheTypeStaysL) {
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  Dialogue d;
  // There is no USER step: OpenControl brings up the control connection without the login that
  // DoConnect makes, so the script goes from the greeting straight to the first transfer.
  d.Reply("220 hi").Expect("TYPE L 8").Reply("200 ok");
  PassiveRetr(d, "a", "x");
  PassiveRetr(d, "a", "y");
  d.Expect("TYPE A").Reply("200 ok");
  PassiveRetr(d, "a", "z");
  server.AddSession(d.AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'L'), 2);
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'L'), 2);
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'A'), 2);
  Finish(server);
}

// address and port are compared only when ok is true.
struct PasvCase {
  const wchar_t* text;
  bool ok;
  const char* address;
  unsigned port;
};

// The last two numbers make the port as high * 256 + low: 4,1 gives 4 * 256 + 1 = 1025. 300 is cut
// to 300 - 256 = 44, so that port is 44 * 256 + 2 = 11266, and the seventh number is ignored. A
// letter counts as 0, so x,7 gives port 7. Six good numbers without a parenthesis are still
// refused.
TEST(PasvReplyTest, AddressListIsReadAfterTheFirstParenthesis) {
  const PasvCase cases[] = {
      {L"227 Entering Passive Mode (10,0,0,5,4,1)", true, "10.0.0.5", 1025},
      {L"227 Entering Passive Mode (10,0,0,5,4,1).", true, "10.0.0.5", 1025},
      {L"227 =(127,0,0,1,300,2,99)", true, "127.0.0.1", 44 * 256 + 2},  // modulo 256
      {L"227 (127,0,0", true, "127.0.0.0", 0},                          // missing ones are 0
      {L"227 (127,0,0,1,x,7)", true, "127.0.0.1", 7},                   // atoi of a letter
      {L"227 Entering Passive Mode 127,0,0,1,4,1", false, "", 0},
  };
  for (const PasvCase& c : cases) {
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
    // An ASSERT, so the first wrong verdict ends the test and the cases after it are not run.
    ASSERT_EQ(ParsePasvReply(c.text, &addr, &port), c.ok);
    if (!c.ok) continue;
    char dotted[32];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", addr >> 24, (addr >> 16) & 255,
                  (addr >> 8) & 255, addr & 255);
    EXPECT_STREQ(dotted, c.address);
    EXPECT_EQ(port, c.port);
  }
}

TEST_F(TransferTest, PasvNamingAnotherAddressConnectsToTheControlPeer) {
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv("127.0.0.9")
                        .Expect("RETR a").Reply("150 go").AcceptData().DataSend("data").DataClose()
                        .Reply("226 done")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  // Set to the type that DoGet is asked for, so no TYPE is sent and the script can start with
  // PASV. The later tests do the same.
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 2) << DumpLog();
  EXPECT_TRUE(LogHas(L"PASV reply names 127.0.0.9; connecting to the server's address 127.0.0.1 instead"))
      << DumpLog();
  Finish(server);
  // The server's own view of the address the data connection came in on, which confirms what the
  // log line claims.
  EXPECT_EQ(server.DataLocalAddresses(), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(ReadDeviceFile(L"\\a"), "data");
}

// The script waits for the close right after the 227, so a RETR sent in spite of the unreadable
// reply would count as a failure. DoGet has to give up with 0.
TEST_F(TransferTest, PasvWithoutAddressListIsAnError) {
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 hi").Expect("PASV").Reply("227 no list here").AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 0);
  EXPECT_TRUE(LogHas(L"PASV command error from host"));
  Finish(server);
}

TEST_F(TransferTest, ActiveModeTakesDataOnlyFromTheServersAddress) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .ExpectMatch(R"(PORT 127,0,0,1,\d+,\d+)").Reply("200 ok")
                        .Expect("RETR a").Reply("150 go")
                        .ConnectData("127.0.0.9")  // a stranger comes first
                        .Delay(200)
                        .ConnectData("127.0.0.1")
                        .DataSend("the real data").DataClose()
                        .Reply("226 done")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 2) << DumpLog();
  EXPECT_TRUE(LogHasPrefix(L"[")) << DumpLog();
  // Both pieces must be in the same log line; what stands between them is left open.
  bool refused = false;
  for (const auto& line : Log())
    refused |= line.find(L"data connection from 127.0.0.9") != std::wstring::npos &&
               line.find(L"refused: not the server's address 127.0.0.1") != std::wstring::npos;
  EXPECT_TRUE(refused) << DumpLog();
  Finish(server);
  EXPECT_EQ(ReadDeviceFile(L"\\a"), "the real data");
  // Neither the listener nor the data socket may outlive the transfer, and both globals must be
  // back at -1.
  EXPECT_EQ(listen_skt, -1);
  EXPECT_EQ(data_skt, -1);
}

// After a 550 to STOR the server will not connect to the port it was given. DoPut must therefore
// leave before it waits in accept: it returns 0 within a second, logs nothing that starts with
// accept, and closes the listener it opened for PORT.
TEST_F(TransferTest, ActiveStorAnswered550ClosesTheListenerAndReturns0) {
  WriteDeviceFile(L"\\up.txt", "payload");
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .ExpectMatch(R"(PORT 127,0,0,1,\d+,\d+)").Reply("200 ok")
                        .Expect("STOR up.txt").Reply("550 permission denied")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR up.txt", L"up.txt", L'I'), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(listen_skt, -1);
  EXPECT_EQ(data_skt, -1);
  EXPECT_FALSE(LogHasPrefix(L"accept"));
  Finish(server);
}

TEST_F(TransferTest, ActiveStorSendsTheFileByteForByte) {
  std::string payload;
  // i * 7 runs through all byte values every 256 bytes, and i / 256 shifts each run by one: byte 0
  // is 0, byte 256 is 1792 + 1, which is 1 modulo 256. A lost or swapped block of 256 bytes
  // therefore shows. The pattern repeats only after 65536 bytes.
  for (int i = 0; i < 100000; ++i) payload.push_back(static_cast<char>(i * 7 + i / 256));
  WriteDeviceFile(L"\\up.bin", payload);
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .ExpectMatch(R"(PORT 127,0,0,1,\d+,\d+)").Reply("200 ok")
                        .Expect("STOR up.bin").Reply("150 send it")
                        .ConnectData().DataReceive().DataClose()
                        .Reply("226 stored")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR up.bin", L"up.bin", L'I'), 2) << DumpLog();
  // 100000 / 1024 is 97.656, printed as 97.66. The rate rests on a time of one second, though a
  // loopback transfer of this size takes far less.
  EXPECT_TRUE(LogHas(L"100000 bytes transmitted in 1.00 seconds, (97.66Kbytes/sec), transfer succeeded"))
      << DumpLog();
  Finish(server);
  // Asserted, because the next line reads element 0.
  ASSERT_EQ(server.ReceivedData().size(), 1u);
  EXPECT_EQ(server.ReceivedData()[0], payload);
  EXPECT_EQ(transfer_totals.bytes, 100000);
  EXPECT_EQ(transfer_totals.files, 1);
}

TEST_F(TransferTest, UploadReachesASlowReaderWhole) {
  // Several megabytes are still queued when the last piece has been handed
  // over; closing the data connection must not throw them away.
  std::string payload(12u << 20, '\0');
  // Multiplying by the odd number 131 runs through all byte values, and i >> 12 shifts the run by
  // one every 4096 bytes, so a dropped or repeated block of that size changes what follows it. The
  // whole pattern repeats after 1 MiB.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 131 + (i >> 12));
  WriteDeviceFile(L"\\big.bin", payload);
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("STOR big.bin").Reply("150 go").AcceptData().DataReceive(65536, 2).DataClose()
                        .Reply("226 stored")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR big.bin", L"big.bin", L'I'), 2) << DumpLog();
  Finish(server);
  ASSERT_EQ(server.ReceivedData().size(), 1u);
  // The size comes first, so that a loss is reported as a number. The contents are compared inside
  // EXPECT_TRUE because EXPECT_EQ would print both 12 MiB strings on a difference.
  EXPECT_EQ(server.ReceivedData()[0].size(), payload.size());
  EXPECT_TRUE(server.ReceivedData()[0] == payload);
}

// The server accepts the data connection and closes it without reading. The file is made large so
// that it cannot all vanish into socket buffers: a send has to fail before the end is reached.
TEST_F(TransferTest, UploadToABrokenDataConnectionStopsAndEndsFailed) {
  WriteDeviceFile(L"\\big.bin", std::string(12u << 20, 'b'));
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("STOR big.bin").Reply("150 go").AcceptData().DataClose()
                        .Reply("426 connection closed; transfer aborted")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  // The result is the first digit of the final reply: 4 for this 426, where a 226 gives 2. DoPut
  // must still read that reply after its send has failed.
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR big.bin", L"big.bin", L'I'), 4) << DumpLog();
  // Exactly one send error may be logged: the upload has to stop at the first failure and not go
  // on through the rest of the file.
  int send_errors = 0;
  bool failed_line = false;
  for (const auto& line : Log()) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    if (line.rfind(L"send: ", 0) == 0) ++send_errors;
    failed_line |= line.find(L"transfer failed") != std::wstring::npos &&
                   line.find(L"transmitted") != std::wstring::npos;
  }
  EXPECT_EQ(send_errors, 1) << DumpLog();
  EXPECT_TRUE(failed_line) << DumpLog();
  EXPECT_FALSE(send_file_open);
  Finish(server);
}

// DoGet runs on a worker thread and is stopped midway, so it does not reach its own cleanup.
// CloseTransferFiles then has to write out what is still buffered and close the file, while the
// data socket stays open for the caller to deal with.
TEST_F(TransferTest, StoppedReceiveLeavesItsFileAndSocketsForAbort) {
  program_options.passive_mode = 1;
  std::string data;
  // The highest value is 'a' + 25 + 2, still plain ASCII. The last term shifts the alphabet every
  // 4000 bytes, so that neighbouring stretches differ.
  for (int i = 0; i < 1024 * 1024; ++i) data.push_back(static_cast<char>('a' + i % 26 + i / 4000 % 3));
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR f").Reply("150 go").AcceptData().DataSend(data, 16384, 20).DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  // The lambda captures nothing and reads the global ctrl_skt on the worker. DoGet's result is
  // dropped, since the call is meant to be cut short.
  ASSERT_TRUE(threads::StartWorker([] { DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I'); }));
  // Stopped once part of the file has been written behind the receiver, so
  // bytes on disk, bytes queued and bytes still buffered all meet at the close.
  auto on_disk = [this] {
    // With an error_code file_size does not throw: until the worker has created the file, the size
    // reads as 0 and the wait goes on.
    std::error_code ec;
    const auto size = std::filesystem::file_size(HostPath(L"\\f"), ec);
    return ec ? 0 : size;
  };
  // Waits at most 2000 * 10 ms = 20 seconds for 256 KiB of the 1 MiB. On a timeout the loop simply
  // ends, and the lower bound on got.size() further down reports it.
  for (int i = 0; i < 2000 && on_disk() < 256 * 1024; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  threads::StopWorker();  // as Abort does: the worker unwinds at its wait

  // The state DoGet had at the stop: file open, data socket in place and in_command above zero.
  EXPECT_TRUE(recv_file_open);
  EXPECT_NE(data_skt, -1);
  EXPECT_GT(in_command, 0);
  TransferFilesClosed closed = CloseTransferFiles();
  EXPECT_TRUE(closed.receive_was_open);
  EXPECT_FALSE(closed.send_was_open);
  EXPECT_FALSE(recv_file_open);
  // Every byte received before the stop is in the file: the file and what
  // is still to come on the data connection make up the whole.
  std::string got = ReadDeviceFile(L"\\f");
  EXPECT_GE(got.size(), 256u * 1024);
  // Smaller than the whole, which proves that the stop came before the end of the transfer.
  EXPECT_LT(got.size(), data.size());
  std::string rest;
  char piece[65536];
  // Reads until Recv gives 0 at the server's close, or an error. Inside the loop n is positive, so
  // it can serve as the length.
  for (int n; (n = net::Recv(data_skt, piece, sizeof piece)) > 0;) rest.append(piece, n);
  // Joining the two parts must give the original exactly: a byte lost from a buffer at the close,
  // or written twice, would break the match at the seam.
  EXPECT_TRUE(got + rest == data) << got.size() << " in the file, " << rest.size() << " after";
  // The stopped DoGet did not lower in_command, and a new transfer is refused while it is above
  // zero.
  in_command = 0;
  server.Stop();
}

// A null line means that no line starting with Received may be logged. name becomes the end of the
// test's name, so it must be unique and hold only characters that GoogleTest accepts there.
struct StatsCase {
  const char* name;
  std::size_t bytes;
  bool send;
  const wchar_t* line;
};

// Deriving from both gives the test the fixture's helpers as well as GetParam.
class StatisticsTest : public TransferTest, public ::testing::WithParamInterface<StatsCase> {};

// The wording changes between 1024 and 1025 bytes. The short form gives bits per second, 1024 * 8
// / 1 = 8192, and the long form gives Kbytes, 1025 / 1024 = 1.001, printed as 1.00. An empty
// upload still gets its line, with 0 bps, while an empty download gets none.
TEST_P(StatisticsTest, ShortUpTo1024LongAbove) {
  const StatsCase& c = GetParam();
  program_options.passive_mode = 1;
  std::string data(c.bytes, 'q');
  Dialogue d;
  d.Reply("220 hi").Expect("PASV").Pasv();
  if (c.send) {
    WriteDeviceFile(L"\\f", data);
    d.Expect("STOR f").Reply("150 go").AcceptData().DataReceive().DataClose().Reply("226 ok");
  } else {
    d.Expect("RETR f").Reply("150 go").AcceptData().DataSend(data).DataClose().Reply("226 ok");
  }
  ScriptedFtpServer server;
  server.AddSession(d.AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  int result = c.send ? DoPut(ctrl_skt, L"\\", L"STOR f", L"f", L'I')
                      : DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I');
  EXPECT_EQ(result, 2) << DumpLog();
  if (c.line) {
    EXPECT_TRUE(LogHas(c.line)) << DumpLog();
  } else {
    EXPECT_FALSE(LogHasPrefix(L"Received")) << DumpLog();
  }
  Finish(server);
  // Only a download is compared here: after an upload, the device file is the source that the test
  // wrote itself.
  if (!c.send) {
    EXPECT_EQ(ReadDeviceFile(L"\\f"), data);
  }
}

// The function at the end names each test after its case, as in
// Cases/StatisticsTest.ShortUpTo1024LongAbove/Receive1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsTest,
    ::testing::Values(
        StatsCase{"Receive1024", 1024, false, L"Received 1024 bytes in 1 secs, 8192 bps, transfer succeeded"},
        StatsCase{"Receive1025", 1025, false,
                  L"1025 bytes received in 1.00 seconds, (1.00Kbytes/sec), transfer succeeded"},
        StatsCase{"Send0", 0, true, L"Transmitted 0 bytes in 1 secs, 0 bps, transfer succeeded"},
        StatsCase{"Send1024", 1024, true, L"Transmitted 1024 bytes in 1 secs, 8192 bps, transfer succeeded"},
        StatsCase{"Send1025", 1025, true,
                  L"1025 bytes transmitted in 1.00 seconds, (1.00Kbytes/sec), transfer succeeded"},
        // Nothing received: no statistics line, the empty file is still made.
        StatsCase{"Receive0", 0, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither the long nor the short name can be created, because the directory does not exist. The
// data is still read to its end and counted, 5000 / 1024 = 4.88 Kbytes in the log, so that the
// server can finish and its 226 does not stay behind for the next command. The file total must not
// rise.
TEST_F(TransferTest, UncreatableLocalNameDrainsTheDataAndEndsFailed) {
  program_options.passive_mode = 1;
  std::string data(5000, 'z');
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR f").Reply("150 go").AcceptData().DataSend(data).DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  local_cwd = L"\\missing\\";
  // The server's 226 is read, but nothing was kept: the receive failed.
  EXPECT_EQ(DoGet(ctrl_skt, L"\\missing\\", L"RETR f", L"long name", L"short", L'I'), 0);
  EXPECT_TRUE(LogHas(L"Failed to open file long name (3)")) << DumpLog();
  EXPECT_TRUE(LogHas(L"Trying shorting name short "));
  EXPECT_TRUE(LogHas(L"Still failed to open file short (3)"));
  EXPECT_TRUE(LogHas(L"5000 bytes received in 1.00 seconds, (4.88Kbytes/sec), transfer failed"));
  EXPECT_EQ(transfer_totals.files, 0);
  EXPECT_FALSE(recv_file_open);
  Finish(server);
}

// The fallback stays in the receiving directory whatever local_cwd says by then.
TEST_F(TransferTest, ShortNameIsTriedInTheReceivingDirectory) {
  // The colon makes the long name one that cannot be created, so the short name is used. local_cwd
  // points to a different directory on purpose: a path built from it would put the file in \Temp,
  // which the attribute check rules out.
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR f").Reply("150 go").AcceptData().DataSend("abc").DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  local_cwd = L"\\Temp\\";
  // The receiving directory must exist, or the short name would fail as well and DoGet would
  // return 0.
  ASSERT_TRUE(files::CreateDirectory(L"\\in"));
  EXPECT_EQ(DoGet(ctrl_skt, L"\\in\\", L"RETR f", L"lo:ng", L"short", L'I'), 2);
  EXPECT_EQ(ReadDeviceFile(L"\\in\\short"), "abc");
  EXPECT_EQ(files::GetAttributes(L"\\Temp\\short"), files::INVALID_FILE_ATTRIBUTES);
  // The path on record is that of the file really written, not of the long name asked for first.
  EXPECT_EQ(last_receive.path, L"\\in\\short");
  EXPECT_EQ(last_receive.write_error, 0u);
  Finish(server);
}

TEST_F(TransferTest, SlowDataArrivesWhole) {
  program_options.passive_mode = 1;
  std::string data;
  // 251 does not divide the piece size of 1000, so pieces start at different values: the second
  // starts at 1000 - 3 * 251 = 247. A missing or swapped piece breaks the comparison.
  for (int i = 0; i < 9000; ++i) data.push_back(static_cast<char>(i % 251));
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR f").Reply("150 go").AcceptData().DataSend(data, 1000, 30).DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I'), 2);
  EXPECT_EQ(ReadDeviceFile(L"\\f"), data);
  Finish(server);
}

// A TransSize of 0 must neither stall the upload nor end it early; all five bytes have to arrive.
TEST_F(TransferTest, TransSizeZeroStillSendsEveryByte) {
  program_options.passive_mode = 1;
  program_options.TransSize = 0;
  WriteDeviceFile(L"\\f", "12345");
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("STOR f").Reply("150 go").AcceptData().DataReceive().DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR f", L"f", L'I'), 2) << DumpLog();
  Finish(server);
  // Comparing the whole list also checks that there was exactly one data connection.
  EXPECT_EQ(server.ReceivedData(), std::vector<std::string>{"12345"});
}

// Unlike a download that cannot create its file, an upload that cannot open its file still returns
// 2: the data connection is opened and closed with nothing sent, and the result follows the
// server's 226. The log line tells the two outcomes apart.
TEST_F(TransferTest, MissingLocalFileSendsAnEmptyFileAndReportsIt) {
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("STOR nope").Reply("150 go").AcceptData().DataReceive().DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR nope", L"nope", L'I'), 2);
  EXPECT_TRUE(LogHas(L"Failed to open file nope (2)")) << DumpLog();
  Finish(server);
  // One empty string stands for a data connection that carried nothing; an empty list would mean
  // there was none.
  EXPECT_EQ(server.ReceivedData(), std::vector<std::string>{""});
}

TEST_F(TransferTest, FetchListingWritesTheListingFileSilently) {
  program_options.passive_mode = 1;
  program_options.bell = 1;
  current_type = L'I';
  std::string listing = "drwxr-xr-x 2 u g 512 Jan 1 2020 dir\r\n-rw-r--r-- 1 u g 3 Jan 1 2020 f\r\n";
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("TYPE A").Reply("200 ok")
                        .Expect("PASV").Pasv()
                        .Expect("LIST").Reply("150 listing").AcceptData().DataSend(listing).DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  // Binary on purpose: the listing is fetched as text, so FetchListing has to send TYPE A first,
  // as the script expects.
  current_type = L'I';
  EXPECT_EQ(FetchListing(ctrl_skt, L"LIST"), 2) << DumpLog();
  EXPECT_EQ(ReadDeviceFile(std::wstring(kListingFilePath)), listing);
  // The listing makes no sound although bell is on, and the option must still be 1 afterwards, so
  // that later transfers are heard.
  EXPECT_EQ(program_options.bell, 1);
  EXPECT_EQ(enginetest::BeepCount(), 0);
  Finish(server);
}

// The sound depends on whether data arrived and the result on the server's reply, so the empty
// download returns 2 and still plays the failure sound. Beeps() keeps adding up: i after the first
// transfer, ie after the second.
TEST_F(TransferTest, BellPlaysSuccessAndFailureSounds) {
  program_options.bell = 1;
  program_options.passive_mode = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("PASV").Pasv()
                        .Expect("RETR ok").Reply("150 go").AcceptData().DataSend("abc").DataClose()
                        .Reply("226 ok")
                        .Expect("PASV").Pasv()
                        .Expect("RETR empty").Reply("150 go").AcceptData().DataClose()
                        .Reply("226 ok")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  current_type = L'I';
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR ok", L"ok", L"ok", L'I'), 2);
  EXPECT_EQ(enginetest::Beeps(), "i");
  // Nothing received at all: the failure sound, though the reply is 226.
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR empty", L"empty", L"empty", L'I'), 2);
  EXPECT_EQ(enginetest::Beeps(), "ie");
  Finish(server);
}

// No server is started: each call must return 0 before it touches the network. The count of 2 is
// one line from DoGet and one from DoPut.
TEST_F(TransferTest, BusyOrUnconnectedTransfersAreRefused) {
  EXPECT_EQ(DoGet(-1, L"\\", L"RETR a", L"a", L"a", L'I'), 0);
  EXPECT_EQ(DoPut(-1, L"\\", L"STOR a", L"a", L'I'), 0);
  EXPECT_EQ(CountLog(L"no ctrl_skt, ignored"), 2);
  ctrl_skt = 1000;  // never used: the busy check comes first
  in_command = 1;
  EXPECT_EQ(DoGet(ctrl_skt, L"\\", L"RETR a", L"a", L"a", L'I'), 0);
  EXPECT_EQ(DoPut(ctrl_skt, L"\\", L"STOR a", L"a", L'I'), 0);
  // The two messages differ only in the case of their first letter, so each is looked for
  // separately.
  EXPECT_TRUE(LogHas(L"Command in process, ignored"));
  EXPECT_TRUE(LogHas(L"command in process, ignored"));
  // Put back by hand, so that nothing after the test takes 1000 for an open socket or finds the
  // engine busy.
  in_command = 0;
  ctrl_skt = -1;
}

}  // namespace
