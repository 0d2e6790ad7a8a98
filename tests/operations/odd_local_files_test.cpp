// Links and FIFOs on the device side of a transfer: nothing is written outside
// the device root, nothing blocks, each refusal is logged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

namespace opstest {
namespace {

using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixFile;

// Frees an operation blocked on opening a FIFO: after a few seconds it opens
// the other end itself, so that a faulty build fails the test instead of
// hanging it.
class FifoWatchdog {
 public:
  // The thread starts inside the initializer list, so Watch may run before the constructor body is
  // entered; it relies on the members it uses being constructed by then.
  explicit FifoWatchdog(std::filesystem::path fifo)
      : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
  // Setting done_ under lock_ means Watch either sees it before it sleeps or is woken by the
  // notify. The join keeps the members alive until the thread has left Watch.
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool fired() const { return fired_; }

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!done_) {
      // The wait gives up lock_ while it sleeps. It returns true once done_ is set, which ends the
      // thread, and false after 5 seconds without it, so an operation still stuck after 12 seconds
      // has been freed at about 5 and 10.
      if (cv_.wait_for(hold, std::chrono::seconds(5), [this] { return done_; })) return;
      // Set before the FIFO is opened, so that an operation released by the opens below finds the
      // flag already true when the test reads it.
      fired_ = true;
      // Either end: a blocked reader needs a writer and the other way round.
      int w = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      // A non-blocking open for writing fails with -1 when nobody reads, and one for reading
      // succeeds at once, so the watchdog itself cannot hang here; the closes skip a failed open.
      int r = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
      if (w >= 0) close(w);
      if (r >= 0) close(r);
    }
  }
  std::filesystem::path fifo_;
  std::mutex lock_;
  std::condition_variable cv_;
  bool done_ = false;
  // Atomic because the test thread reads it through fired() without taking lock_.
  std::atomic<bool> fired_{false};
  // Declared last, since members are built in this order: the path, lock, condition variable and
  // flags must exist before the thread uses them.
  std::thread thread_;
};

class OddLocalFilesTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    // A sibling of the device root, not a directory in it, so a file that turns up here was
    // written through a link leading out. The base class does not remove it.
    outside_ = root_.string() + "-outside";
    std::filesystem::create_directories(outside_);
  }
  void TearDown() override {
    // With an error_code remove_all reports instead of throwing, so the base TearDown runs in any
    // case.
    std::error_code ignored;
    std::filesystem::remove_all(outside_, ignored);
    OperationsTest::TearDown();
  }
  std::filesystem::path outside_;
};

// The server sends all four files, and a refused local file must not end the walk: "ok" follows
// the refused dl.txt, and rel.txt follows the refused pipe.
TEST_F(OddLocalFilesTest, ReceivingOverADanglingLinkOrAFifoWritesNothingOutside) {
  std::filesystem::create_directories(root_ / "in");
  // The directory of the target exists and only the file is missing, so an open that followed the
  // link could create it there.
  std::filesystem::create_symlink(outside_ / "dl.txt", root_ / "in" / "dl.txt");
  // A relative target is resolved from the directory of the link: from in, "../.." is the parent
  // of the root, where the "-outside" directory lies.
  std::filesystem::create_symlink("../../" + root_.filename().string() + "-outside/rel.txt", root_ / "in" / "rel.txt");
  ASSERT_EQ(0, mkfifo((root_ / "in" / "pipe").c_str(), 0666));
  SetLocalDirectory(L"\\in\\");
  ListLocalDirectory(local_cwd);

  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixFile("dl.txt", 4), UnixFile("ok", 2), UnixFile("pipe", 4), UnixFile("rel.txt", 4)},
             false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "dl.txt", "evil");
  AddRetr(d, "ok", "ok");
  AddRetr(d, "pipe", "pipe");
  AddRetr(d, "rel.txt", "evil");
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  ui::ListViewSetSelected(main_dialog, IDC_REMOTE_FILES, -1, true);
  ResetTreeCounts();
  {
    // Lives only as long as the receive; fired() has to be read inside this block, before the
    // destructor stops the thread.
    FifoWatchdog watchdog(root_ / "in" / "pipe");
    ReceiveSelectedFiles();
    EXPECT_FALSE(watchdog.fired()) << "a receive blocked on the FIFO";
  }
  // The dialogue ends by awaiting the client's close, so the socket must be closed before
  // WaitDone.
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_empty(outside_));
  EXPECT_EQ(ReadFile("in/ok"), "ok");
  for (const wchar_t* name : {L"dl.txt", L"pipe", L"rel.txt"}) {
    EXPECT_TRUE(HasLogLine(std::wstring(L"Failed to open file ") + name + L" (5)")) << name;
    EXPECT_TRUE(HasLogLine(std::wstring(name) + L" was not received: no local file could be created")) << name;
  }
  // Only "ok" counts; the three files without a local file stay out of the total although their
  // data was sent.
  EXPECT_EQ(transfer_totals.files, 1);
  struct stat st {};
  // lstat looks at the entry itself without opening it, and shows that the FIFO was not replaced
  // by a regular file.
  ASSERT_EQ(0, lstat((root_ / "in" / "pipe").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The sending side: a FIFO is skipped with a log line and never opened, a
// dangling link is not listed, and a link back up the tree is not followed.
TEST_F(OddLocalFilesTest, TreeSendSkipsFifosDanglingLinksAndLoops) {
  std::filesystem::create_directories(root_ / "top" / "deeper");
  WriteFile("top/f", "data");
  WriteFile("top/deeper/g", "more");
  ASSERT_EQ(0, mkfifo((root_ / "top" / "pipe").c_str(), 0666));
  std::filesystem::create_symlink(outside_ / "gone", root_ / "top" / "dl");
  // From deeper, ".." is top, and "self" below points at top as well, so both lead to a directory
  // that the walk is already in.
  std::filesystem::create_directory_symlink("..", root_ / "top" / "deeper" / "up");
  std::filesystem::create_directory_symlink(".", root_ / "top" / "self");
  ListLocalDirectory(local_cwd);

  Dialogue d = LoginDialogue();
  AddListing(d, "/r", {}, false);
  d.Expect("MKD top").Reply("257 made");
  d.Expect("CWD top").Reply("250 ok");
  AddListing(d, "/r/top", {}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  d.Expect("PASV").Pasv().Expect("STOR f").Reply("150 go").AcceptData().DataReceive().Reply("226 done");
  // The files of a directory go before its subdirectories, so deeper is made after f is stored.
  // The pipe, the dangling link and both loops have no step here.
  d.Expect("MKD deeper").Reply("257 made");
  d.Expect("CWD deeper").Reply("250 ok");
  AddListing(d, "/r/top/deeper", {}, true);
  d.Expect("TYPE I").Reply("200 Binary");
  d.Expect("PASV").Pasv().Expect("STOR g").Reply("150 go").AcceptData().DataReceive().Reply("226 done");
  d.Expect("CWD /r/top").Reply("250 ok");
  AddListing(d, "/r/top", {}, true);
  d.Expect("CWD /r").Reply("250 ok");
  AddListing(d, "/r", {}, false);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_LOCAL_DIRS, {L"top"});
  ResetTreeCounts();
  {
    FifoWatchdog watchdog(root_ / "top" / "pipe");
    SendTree();
    EXPECT_FALSE(watchdog.fired()) << "a send blocked on the FIFO";
  }
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(server.ReceivedData(), (std::vector<std::string>{"data", "more"}));
  EXPECT_TRUE(HasLogLine(L"Skipping pipe: not a regular file"));
  EXPECT_TRUE(HasLogLine(L"Skipping directory up: it leads back into a directory being sent"));
  EXPECT_TRUE(HasLogLine(L"Skipping directory self: it leads back into a directory being sent"));
  EXPECT_TRUE(HasLogLine(L"2 files transmitted, 2 directories created."));
  EXPECT_TRUE(std::filesystem::is_empty(outside_));
}

}  // namespace
}  // namespace opstest
