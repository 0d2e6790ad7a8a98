// The keys of the panes' lists through the automation channel against
// pyftpdlib on loopback: Enter, Backspace, F5, Delete, F2 and Ctrl+A, on the
// remote and the local side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

// Sends virtual-key codes to the list controls of the running program and reads the outcome back
// from the lists, the path text, the log and the directories at both ends. Press waits for the
// program to be idle, so what follows it sees either the finished action or the question the key
// has opened; a test then answers that question and waits again. The tests run as one chain of
// steps on the same files, so each step relies on the names and selections left by the one before.
// The remote and local tests go through the same keys, and a third covers Enter on files.
enum : int { kBack = 8, kEnter = 13, kDelete = 0x2E, kF2 = 0x71, kF5 = 0x74, kDoubleClickTransfers = IDC_DOUBLE_CLICK_TRANSFERS };

// The helpers return void where they use ASSERT_ macros, because a fatal assertion leaves the
// function with a plain return.
class PaneKeysTest : public PyftpdlibAppTest {
 protected:
  // A key pressed in a control of the main dialog, then the program idle.
  void Press(int id, int vk) {
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Request(
        R"({"op":"key","window":"main_dialog","id":)" + std::to_string(id) + R"(,"vk":)" + std::to_string(vk) + "}")));
    ASSERT_TRUE(app_.WaitIdle());
  }
  // Sent as a character and not as a key: Ctrl+A arrives as control code 1 ('A' is 0x41, and 0x41
  // & 0x1F is 1). There is no wait here, since the key pressed next does the waiting.
  void CtrlA(int id) {
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Request(
        R"({"op":"char","window":"main_dialog","id":)" + std::to_string(id) + R"(,"char":1})")));
  }
  // Compares whole names against what the control shows now, so a file new on disk counts only
  // after the program has listed it.
  bool Lists(int id, const std::string& name) {
    const auto items = app_.Items(id);
    return std::find(items.begin(), items.end(), name) != items.end();
  }
  // Ctrl+A then Delete: each file of the list is asked about (answered No).
  void ExpectAllSelectedAndAsked(int list, const std::vector<std::string>& names) {
    CtrlA(list);
    Press(list, kDelete);
    // The names must stand in the order of the list, as one question is expected per file. A file
    // missing from the selection fails at its question.
    for (const std::string& name : names) {
      ExpectModal("Are you sure you want to delete \"" + name + "\"?");
      ASSERT_TRUE(app_.AnswerNo());
    }
    // A question left over would mean that more was selected than named. Starting at true lets the
    // check pass only if WaitIdle reports that no dialog is open.
    bool modal = true;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    EXPECT_FALSE(modal);
  }
};

TEST_F(PaneKeysTest, RemoteListsEnterBackspaceF5CtrlADeleteAndF2) {
  // The files are there before connecting, so the first listing already holds them.
  fs::create_directories(Host() / "sub");
  WriteBytes(Host() / "sub" / "inner.txt", "i");
  WriteBytes(Host() / "a.txt", "a");
  WriteBytes(Host() / "b.txt", "b");
  StartAndConnect();

  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_DIRS, {"sub"}));
  Press(IDC_REMOTE_DIRS, kEnter);
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), "/sub");
  EXPECT_EQ(app_.Items(IDC_REMOTE_FILES), std::vector<std::string>{"inner.txt"});

  Press(IDC_REMOTE_FILES, kBack);
  // Backspace goes up with the relative command; the path text then shows where the server ended
  // up.
  EXPECT_TRUE(app_.Logged("CWD .."));
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), "/");

  WriteBytes(Host() / "c.txt", "c");
  // The new file must not show before F5, or its presence afterwards would say nothing about the
  // key.
  EXPECT_FALSE(Lists(IDC_REMOTE_FILES, "c.txt"));
  Press(IDC_REMOTE_FILES, kF5);
  EXPECT_TRUE(Lists(IDC_REMOTE_FILES, "c.txt"));

  ExpectAllSelectedAndAsked(IDC_REMOTE_FILES, {"a.txt", "b.txt", "c.txt"});
  // The answer No left the file in place, and the last step below still needs it to delete.
  EXPECT_TRUE(fs::exists(Host() / "a.txt"));

  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"b.txt"}));
  Press(IDC_REMOTE_FILES, kF2);
  ExpectModal("Enter new name for \"b.txt\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed.txt"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::exists(Host() / "renamed.txt"));
  EXPECT_FALSE(fs::exists(Host() / "b.txt"));

  // Delete with the confirmation answered Yes.
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"a.txt"}));
  Press(IDC_REMOTE_FILES, kDelete);
  ExpectModal("Are you sure you want to delete \"a.txt\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(Host() / "a.txt"));
}

// Enter on a file does what a double click does: with double-click transfers
// on, a receive; on the local side, a send.
TEST_F(PaneKeysTest, EnterOnAFileIsADoubleClick) {
  WriteBytes(Host() / "remote.txt", "from the server");
  WriteBytes(app_.Device() / "local.txt", "from the device");
  StartAndConnect({kDoubleClickTransfers});
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"remote.txt"}));
  Press(IDC_REMOTE_FILES, kEnter);
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(ReadBytes(app_.Device() / "remote.txt"), "from the server") << app_.LogTail();

  // The receive above has finished, so this selection is made in a local pane that is no longer
  // changing.
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"local.txt"}));
  Press(IDC_LOCAL_FILES, kEnter);
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(ReadBytes(Host() / "local.txt"), "from the device") << app_.LogTail();
}

TEST_F(PaneKeysTest, LocalListsEnterBackspaceF5CtrlADeleteAndF2) {
  fs::create_directories(app_.Device() / "sub");
  WriteBytes(app_.Device() / "sub" / "inner.txt", "i");
  WriteBytes(app_.Device() / "a.txt", "a");
  WriteBytes(app_.Device() / "b.txt", "b");
  StartAndConnect();

  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"sub"}));
  Press(IDC_LOCAL_DIRS, kEnter);
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), std::vector<std::string>{"inner.txt"});

  Press(IDC_LOCAL_FILES, kBack);
  // With a.txt only in the parent and inner.txt only in sub, the two checks together show that the
  // pane went up and dropped the old listing.
  EXPECT_TRUE(Lists(IDC_LOCAL_FILES, "a.txt"));
  EXPECT_FALSE(Lists(IDC_LOCAL_FILES, "inner.txt"));

  WriteBytes(app_.Device() / "c.txt", "c");
  EXPECT_FALSE(Lists(IDC_LOCAL_FILES, "c.txt"));
  Press(IDC_LOCAL_FILES, kF5);
  EXPECT_TRUE(Lists(IDC_LOCAL_FILES, "c.txt"));

  // c.txt is asked about only because F5 has listed it.
  ExpectAllSelectedAndAsked(IDC_LOCAL_FILES, {"a.txt", "b.txt", "c.txt"});

  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"b.txt"}));
  Press(IDC_LOCAL_FILES, kF2);
  ExpectModal("Enter new name for \"b.txt\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed.txt"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::exists(app_.Device() / "renamed.txt"));

  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"a.txt"}));
  Press(IDC_LOCAL_FILES, kDelete);
  ExpectModal("Are you sure you want to delete \"a.txt\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(app_.Device() / "a.txt"));
}

}  // namespace
}  // namespace opsint
