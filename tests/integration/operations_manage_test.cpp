// Remote and local file management through the automation channel against
// pyftpdlib on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

using ManageTest = PyftpdlibAppTest;

// The tree is made on the server's disk before the connection, because the first listing is read
// while connecting. The start directory is /sub rather than the root, so that there is a parent to
// go up to and one entry, inner, beside the ".." row.
TEST_F(ManageTest, ChangeDirectoryUpAndByTypedName) {
  fs::create_directories(Host() / "sub" / "inner");
  StartAndConnect({}, "/sub");
  ASSERT_EQ(app_.Text(IDC_REMOTE_PATH), "/sub");
  ASSERT_EQ(app_.Items(IDC_REMOTE_DIRS), (std::vector<std::string>{"..", "inner"}));

  // Row 0 is "..", as the list check above has established. Opening it must send "CWD .." and lead
  // from /sub to /.
  ASSERT_TRUE(app_.Select(IDC_REMOTE_DIRS, {0}));
  ASSERT_TRUE(app_.DoubleClick(IDC_REMOTE_DIRS, 0));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(app_.Logged("CWD .."));
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), "/");

  ASSERT_TRUE(app_.Command(IDC_REMOTE_CHDIR));
  ExpectModal("Enter remote directory name:");
  // The typed name is relative: with / as the current directory, sub/inner must end at /sub/inner,
  // two levels down in one step.
  ASSERT_TRUE(app_.AnswerPrompt("sub/inner"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), "/sub/inner");
}

TEST_F(ManageTest, MakeAndRemoveADirectory) {
  StartAndConnect();
  ASSERT_TRUE(app_.Command(IDC_REMOTE_MKDIR));
  ExpectModal("Enter new remote directory name:");
  ASSERT_TRUE(app_.AnswerPrompt("made"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::is_directory(Host() / "made"));
  // This has to hold before going on: the removal below picks row 1, which is "made" only while
  // ".." is row 0 and nothing else is listed.
  ASSERT_EQ(app_.Items(IDC_REMOTE_DIRS), (std::vector<std::string>{"..", "made"}));

  ASSERT_TRUE(app_.Select(IDC_REMOTE_DIRS, {1}));
  ASSERT_TRUE(app_.Command(IDC_REMOTE_RMDIR));
  ExpectModal("Are you sure you want to delete \"made\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(Host() / "made"));
  EXPECT_EQ(app_.Items(IDC_REMOTE_DIRS), std::vector<std::string>{".."});
}

TEST_F(ManageTest, RenameTakesOnlyTheSelectionMarkRow) {
  WriteBytes(Host() / "first", "1");
  WriteBytes(Host() / "second", "2");
  StartAndConnect();
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {0, 1}));
  // The row holding the mark is asked of the program, not assumed, and the expected names are
  // worked out from it, so the test holds whichever of the two selected rows carries it. A mark of
  // -1 must stop the test here: cast to size_t it would become a huge index and at() would throw.
  const int mark = app_.SelectionMark(IDC_REMOTE_FILES);
  ASSERT_GE(mark, 0);
  const std::string marked = app_.Items(IDC_REMOTE_FILES).at(static_cast<std::size_t>(mark));
  const std::string other = marked == "first" ? "second" : "first";

  ASSERT_TRUE(app_.Command(IDC_REMOTE_RENAME));
  ExpectModal("Enter new name for \"" + marked + "\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(Host() / marked));
  EXPECT_TRUE(fs::exists(Host() / other));
  EXPECT_TRUE(fs::exists(Host() / "renamed"));
  EXPECT_TRUE(app_.Logged("RNFR " + marked));
  EXPECT_TRUE(app_.Logged("RNTO renamed"));
}

TEST_F(ManageTest, DeleteThreeWithNoToTheSecond) {
  for (const char* name : {"d1", "d2", "d3"}) WriteBytes(Host() / name, name);
  StartAndConnect();
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {0, 1, 2}));
  // The log length before the command serves as the start for the searches below, so that lines
  // from connecting, its listing among them, are not counted.
  const int mark = static_cast<int>(app_.Log().size());

  ASSERT_TRUE(app_.Command(IDC_REMOTE_DELETE));
  // The questions come one at a time in row order, and each answer decides for its own file alone:
  // No to d2 must not keep d3 from being asked about.
  ExpectModal("Are you sure you want to delete \"d1\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ExpectModal("Are you sure you want to delete \"d2\"?");
  ASSERT_TRUE(app_.AnswerNo());
  ExpectModal("Are you sure you want to delete \"d3\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());

  EXPECT_FALSE(fs::exists(Host() / "d1"));
  EXPECT_TRUE(fs::exists(Host() / "d2"));
  EXPECT_FALSE(fs::exists(Host() / "d3"));
  EXPECT_GE(app_.FindLog("DELE d1", mark), 0);
  EXPECT_EQ(app_.FindLog("DELE d2", mark), -1);
  EXPECT_GE(app_.FindLog("DELE d3", mark), 0);
  int listings = 0;
  std::vector<std::string> log = app_.Log();
  // Each comparison adds 0 or 1, and either listing command counts. Two files are deleted, so a
  // refresh after each deletion would give 2; the expected 1 means one refresh for the whole
  // batch.
  for (std::size_t i = static_cast<std::size_t>(mark); i < log.size(); ++i) listings += log[i] == "LIST" || log[i] == "MLSD";
  EXPECT_EQ(listings, 1);
  EXPECT_EQ(app_.Items(IDC_REMOTE_FILES), std::vector<std::string>{"d2"});
}

// The view fetches in ASCII (TYPE A before the RETR, whatever the transfer type
// option says) into the view file and starts the viewer with that file; the
// test viewer records its argument.
TEST_F(ManageTest, ViewFetchesInAsciiAndStartsTheViewer) {
  WriteBytes(Host() / "notes.txt", "line one\nline two\n");
  WriteBytes(Host() / "data.bin", "binary");
  const fs::path record = fs::temp_directory_path() / ("corvane-viewer-" + std::to_string(::getpid()));
  // The process id keeps runs side by side apart. A record left by an earlier process with the
  // same id would end the wait below at once with old contents, so it is removed first.
  fs::remove(record);
  const fs::path viewer = record.string() + ".sh";
  // The script writes to a .tmp name and then moves it into place, so the record appears under its
  // final name only when complete. The wait below tests just for existence and could otherwise
  // read a half-written path.
  WriteBytes(viewer, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".tmp' && mv '" + record.string() +
                         ".tmp' '" + record.string() + "'\n");
  fs::permissions(viewer, fs::perms::owner_all);
  StartAndConnect({}, "/", viewer.string());
  // A binary receive first, so that the view has to switch the type.
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"data.bin"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle());
  const int mark = static_cast<int>(app_.Log().size());

  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"notes.txt"}));
  ASSERT_TRUE(app_.Command(IDC_REMOTE_VIEW));
  ASSERT_TRUE(app_.WaitIdle());

  // Each search starts at the index the previous one found, which proves the order: the fetch
  // message, then TYPE A, then RETR. An earlier TYPE A from connecting cannot satisfy it.
  const int fetching = app_.FindLog("Fetching notes.txt for the viewer", mark);
  ASSERT_GE(fetching, 0) << app_.LogTail();
  const int type_a = app_.FindLog("TYPE A", fetching);
  ASSERT_GE(type_a, 0) << app_.LogTail();
  EXPECT_GE(app_.FindLog("RETR notes.txt", type_a), 0);
  const fs::path view_file = app_.Device() / "Temp" / "CorvaneDSP.tmp.txt";
  // The device copies the bytes unchanged; this server sends them as they are.
  EXPECT_EQ(ReadBytes(view_file), "line one\nline two\n");
  // The viewer script writes its record in its own time, so an idle program does not mean the
  // record exists. The wait is at most 250 times 20 ms, about 5 seconds.
  for (int i = 0; i < 250 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadBytes(record), view_file.string());
  fs::remove(record);
  fs::remove(viewer);
}

TEST_F(ManageTest, LocalDeleteGoesOnPastAFileInUse) {
  for (const char* name : {"a", "b", "c"}) WriteBytes(app_.Device() / name, name);
  StartAndConnect();
  // The list must have been read while b was still a plain file. The swap on disk comes
  // afterwards, so row 1 still offers b for deletion.
  ASSERT_EQ(app_.Items(IDC_LOCAL_FILES), (std::vector<std::string>{"a", "b", "c"}));
  // b stands for a file in use: a directory with content cannot be deleted as a file.
  fs::remove(app_.Device() / "b");
  WriteBytes(app_.Device() / "b" / "inside", "x");
  ASSERT_TRUE(app_.Select(IDC_LOCAL_FILES, {0, 1, 2}));

  ASSERT_TRUE(app_.Command(IDC_LOCAL_DELETE));
  for (const char* name : {"a", "b", "c"}) {
    ExpectModal("Are you sure you want to delete \"" + std::string(name) + "\"?");
    ASSERT_TRUE(app_.AnswerYes());
  }
  ASSERT_TRUE(app_.WaitIdle());

  EXPECT_TRUE(app_.Logged("Cannot delete \\b it maybe in use"));
  EXPECT_FALSE(fs::exists(app_.Device() / "a"));
  EXPECT_FALSE(fs::exists(app_.Device() / "c"));
  // The list is empty although b is still on the disk: it is a directory now, and the refreshed
  // file list no longer shows it.
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), std::vector<std::string>{});
}

TEST_F(ManageTest, LocalMkDirRenameAndRmDir) {
  for (const char* name : {"r1", "r2", "r3"}) WriteBytes(app_.Device() / "work" / name, name);
  StartAndConnect();

  // MkDir with the initial text left as it is makes nothing.
  ASSERT_TRUE(app_.Command(IDC_LOCAL_MKDIR));
  ExpectModal("Enter new local directory name:");
  ASSERT_TRUE(app_.AnswerPrompt("\\"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(app_.Text(IDC_LOCAL_PATH), "\\");
  // A typed path is made and becomes the current directory.
  ASSERT_TRUE(app_.Command(IDC_LOCAL_MKDIR));
  ExpectModal("Enter new local directory name:");
  ASSERT_TRUE(app_.AnswerPrompt("\\made"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::is_directory(app_.Device() / "made"));
  EXPECT_EQ(app_.Text(IDC_LOCAL_PATH), "\\made\\");

  // ChgDir by typed name, then rename three with Cancel on the second: only the
  // first is renamed.
  ASSERT_TRUE(app_.Command(IDC_LOCAL_CHDIR));
  ExpectModal("Enter local directory name:");
  ASSERT_TRUE(app_.AnswerPrompt("\\work"));
  ASSERT_TRUE(app_.WaitIdle());
  ASSERT_EQ(app_.Text(IDC_LOCAL_PATH), "\\work\\");
  ASSERT_TRUE(app_.Select(IDC_LOCAL_FILES, {0, 1, 2}));
  ASSERT_TRUE(app_.Command(IDC_LOCAL_RENAME));
  ExpectModal("Enter new name for \"r1\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed1"));
  // Unlike the remote rename, the local one goes through the selected rows in turn. Cancel ends
  // the whole run, so no question for r3 follows.
  ExpectModal("Enter new name for \"r2\":");
  ASSERT_TRUE(app_.CancelPrompt());
  ASSERT_TRUE(app_.WaitIdle());
  // The new name comes last because '2' and '3' sort before 'e'.
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), (std::vector<std::string>{"r2", "r3", "renamed1"}));

  // RmDir of \made from the root, after the confirmation with the whole path.
  ASSERT_TRUE(app_.Select(IDC_LOCAL_DIRS, {0}));
  ASSERT_TRUE(app_.DoubleClick(IDC_LOCAL_DIRS, 0));
  // No WaitIdle stands between, unlike after the remote double click: the test relies on the local
  // change being done when DoubleClick returns.
  ASSERT_EQ(app_.Text(IDC_LOCAL_PATH), "\\");
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"made"}));
  ASSERT_TRUE(app_.Command(IDC_LOCAL_RMDIR));
  ExpectModal("Are you sure you want to delete \"\\made\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(app_.Device() / "made"));
  // The root holds other directories too, such as work, so the check counts the one name instead
  // of comparing the whole list.
  std::vector<std::string> dirs = app_.Items(IDC_LOCAL_DIRS);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "made"), 0);
}

}  // namespace
}  // namespace opsint
