// The progress bar through the automation channel while the scripted server
// trickles a receive or reads a send slowly: its text (share of the listed or
// device size, rate, time left, file of how many) and position, and that it is
// gone once the operation ends.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/listing_dialogue.h"
#include "support/scripted_ftp_server.h"

namespace opsint {
namespace {

using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixFile;
using ui::json::Value;

// Runs transfers that the scripted server slows down enough for the progress bar to be sampled
// many times on the way. Login gives the start every dialogue shares, up to TYPE I, so a test's
// own steps begin at PASV and must follow the order in which the program sends its commands. Watch
// polls Bar until a chosen log line appears and keeps the visible readings. The tests then match
// every text against a pattern and count the readings between 0 and 100 percent, because timing
// decides how many there are.
Dialogue Login(const std::vector<std::string>& lines) {
  Dialogue d;
  d.Reply("220 scripted server").Expect("USER u").Reply("331 Password required.");
  d.Expect("PASS p").Reply("230 Login successful.");
  d.Expect("PWD").Reply("257 \"/srv\" is the current directory");
  d.Expect("HELP").ReplyLines({"214-The following commands are recognized.", " CWD LIST PASV PWD RETR STOR", "214 Help OK."});
  d.Expect("SYST").Reply("215 UNIX Type: L8");
  std::string data;
  // With no lines the data stays empty, and the listing is a data connection that opens and closes
  // without a byte.
  for (const std::string& line : lines) data += line + "\r\n";
  d.Expect("PASV").Pasv().Expect("LIST").Reply("150 Here comes the directory listing.").AcceptData();
  d.DataSend(data).DataClose().Reply("226 Directory send OK.");
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  return d;
}

// One reading of the bar. The defaults stand for a bar that could not be found and count as not
// visible.
struct Seen {
  bool visible = false;
  std::string text;
  int pos = -1;
};

class ProgressTest : public ::testing::Test {
 protected:
  // The qualified name is needed: inside the class the plain name finds this member, which hides
  // the free function.
  void StartAndConnect(Dialogue d) { opsint::StartAndConnect(app_, server_, std::move(d)); }
  Seen Bar() {
    Seen s;
    auto state = app_.client.RequestValue(R"({"op":"state"})");
    if (!state) return s;
    const auto dialog = static_cast<unsigned>(state->Get("main_dialog")->number);
    for (const Value& w : state->Get("windows")->array) {
      // Only the main dialog's controls are searched, as another window may use the same control
      // id.
      if (static_cast<unsigned>(w.Get("handle")->number) != dialog) continue;
      for (const Value& c : w.Get("controls")->array) {
        if (static_cast<int>(c.Get("id")->number) != IDC_TRANSFER_PROGRESS) continue;
        EXPECT_EQ(c.Get("kind")->text, "progress_bar");
        s.visible = c.Get("visible")->boolean;
        s.text = c.Get("text")->text;
        s.pos = static_cast<int>(c.Get("progress")->Get("pos")->number);
      }
    }
    return s;
  }
  // Looks through the whole log, so the text waited for must be one that cannot occur before the
  // transfer.
  bool LogHas(const std::string& part) {
    for (const std::string& line : app_.client.LogLines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // What the bar showed, read every 30 ms until a log line holds until_log.
  std::vector<Seen> Watch(const std::string& until_log) {
    std::vector<Seen> seen;
    // The limit keeps a stuck transfer from hanging the test; the readings so far are returned,
    // and the caller's checks decide.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && !LogHas(until_log)) {
      const Seen s = Bar();
      if (s.visible) seen.push_back(s);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return seen;
  }

  ScriptedFtpServer server_;
  App app_;
};

TEST_F(ProgressTest, TrickledReceiveShowsTheShareOfTheListedSizeTheRateAndTheFileOfHowMany) {
  Dialogue d = Login({UnixFile("a", 3000), UnixFile("b", 4)});
  d.Expect("PASV").Pasv().Expect("RETR a").Reply("150 Opening BINARY mode data connection.");
  // 3000 bytes in pieces of 300 make ten pieces, 150 ms apart: about 1.5 seconds, against a
  // reading every 30 ms.
  d.AcceptData().DataSend(std::string(3000, 'x'), 300, 150).DataClose().Reply("226 Transfer complete.");
  // The second file gives the text its "file 1 of 2", and its first log line tells Watch that the
  // first file is done.
  ftptest::AddRetr(d, "b", "last");
  d.AwaitClose();
  StartAndConnect(d);
  EXPECT_FALSE(Bar().visible) << "no bar before a transfer";
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {0, 1}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));

  const std::vector<Seen> seen = Watch("Receiving b as b");
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  ASSERT_GE(seen.size(), 5u) << app_.LogTail();
  // 3000 / 1024 is 2.93, shown as 2.9 KB. Rate and time left are optional because early readings
  // may lack them; group 1 is the percentage and group 4 the time left.
  const std::regex form(R"((\d+)% of 2\.9 KB(, [0-9.]+ (bytes|KB)/s(, 0:\d\d left)?)?, file 1 of 2)");
  int last = 0, middle = 0, with_time_left = 0;
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.text);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(s.text, m, form));
    EXPECT_EQ(std::stoi(m[1]), s.pos) << "the bar stands at the percentage it shows";
    EXPECT_GE(s.pos, last) << "it never goes back";
    last = s.pos;
    if (s.pos > 0 && s.pos < 100) ++middle;
    if (m[4].matched) ++with_time_left;
  }
  EXPECT_GE(middle, 3) << "seen on its way, not only at its ends";
  EXPECT_GE(with_time_left, 1);
  EXPECT_FALSE(Bar().visible) << "gone once the receive has ended";
  EXPECT_EQ(ReadBytes(app_.Device() / "a"), std::string(3000, 'x'));
}

TEST_F(ProgressTest, SlowlyReadSendShowsTheShareOfTheDeviceFile) {
  // 8 MiB read in pieces of 64 KiB every 25 ms takes 128 reads, about 3.2 seconds. A small file
  // could disappear into the socket buffers at once and show no progress.
  const std::size_t size = 8u << 20;
  WriteBytes(app_.Device() / "big.bin", RandomBytes(size, 7));
  Dialogue d = Login({});
  d.Expect("PASV").Pasv().Expect("STOR big.bin").Reply("150 Ok to send data.");
  d.AcceptData().DataReceive(65536, 25).Reply("226 Transfer complete.");
  // The remote side is listed again after a send, so the script has to serve that listing too.
  ftptest::AddListing(d, "/srv", {UnixFile("big.bin", size)}, true);
  d.AwaitClose();
  StartAndConnect(d);
  ASSERT_TRUE(app_.Select(IDC_LOCAL_FILES, {0}));
  ASSERT_TRUE(app_.Command(IDC_SEND));

  const std::vector<Seen> seen = Watch("226 Transfer complete.");
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  // The whole text must match, so a trailing "file 1 of 1" would fail here.
  const std::regex form(R"((\d+)% of 8\.0 MB(, [0-9.]+ (bytes|KB|MB)/s(, \d+:\d\d left)?)?)");
  int middle = 0;
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.text);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(s.text, m, form)) << "one file alone: no file of how many";
    if (s.pos > 0 && s.pos < 100) ++middle;
  }
  EXPECT_GE(middle, 2) << app_.LogTail();
  EXPECT_FALSE(Bar().visible);
  ASSERT_EQ(server_.ReceivedData().size(), 1u);
  EXPECT_EQ(server_.ReceivedData()[0].size(), size);
}

}  // namespace
}  // namespace opsint
