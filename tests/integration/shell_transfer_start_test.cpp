// Send and Receive as the command table starts them, against pyftpdlib: the
// directory question when only directories are selected, and none when files
// are selected too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/real_servers.h"

namespace {

using shellapp::App;

class ShellTransferStartTest : public ::testing::Test {
 protected:
  // The local tree is made before the program starts, because the tests look names up in the local
  // lists without asking for a refresh. The connection is made here too, so each test begins with
  // a live session.
  void SetUp() override {
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why);
    ASSERT_TRUE(server_) << why;
    std::filesystem::create_directories(app_.Root() / "tree");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program can read it.
    std::ofstream(app_.Root() / "tree" / "inner.txt") << "inner";
    std::ofstream(app_.Root() / "top.txt") << "top";
    ASSERT_TRUE(app_.StartWith()) << app_.Dump();
    ASSERT_TRUE(app_.Connect("127.0.0.1", server_->port, server_->user, server_->password)) << app_.Dump();
    dialog_ = app_.MainDialog();
  }
  // Index of a local directory entry by name.
  int LocalDir(const std::string& name) {
    auto c = app_.Control(dialog_, IDC_LOCAL_DIRS);
    const auto& items = c->Get("items")->array;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // A list entry may come as an object with a text member or as a plain value; both forms are
      // searched. The index returned is what the select request takes, and -1 means no such entry,
      // so callers check it before building the request.
      const ui::json::Value* t = items[i].type == ui::json::Value::Type::Object ? items[i].Get("text") : &items[i];
      if (t != nullptr && t->text == name) return static_cast<int>(i);
    }
    return -1;
  }
  // The question is taken from the first static control of the box; the result is empty if there
  // is none.
  std::string MessageText(unsigned box) {
    auto w = app_.Window(box);
    for (const auto& c : w->Get("controls")->array) {
      if (c.Get("kind")->text == "static") return c.Get("text")->text;
    }
    return "";
  }
  // Declared before app_, so it is destroyed after it: the program goes away while its server is
  // still there.
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
  unsigned dialog_ = 0;
};

TEST_F(ShellTransferStartTest, OnlyADirectorySelectedAsksFirstAndYesSendsTheTree) {
  const int tree = LocalDir("tree");
  ASSERT_GE(tree, 0) << app_.State();
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_DIRS) + R"(,"items":[)" +
                                   std::to_string(tree) + "]}")));
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_SEND)));
  const unsigned box = app_.WaitForModal("MessageBox");
  ASSERT_NE(box, 0u) << app_.Dump();
  EXPECT_EQ(app_.Title(box), "Corvane");
  EXPECT_EQ(MessageText(box), "Send the directory and its contents?");
  ASSERT_TRUE(App::Ok(app_.Command(std::to_string(box), 6)));  // Yes
  // The host directory may be looked at only once the transfer has ended, so this wait gets a
  // longer limit than the plain ones.
  ASSERT_TRUE(app_.WaitIdle(30000)) << app_.Dump();
  EXPECT_TRUE(std::filesystem::exists(server_->upload_host_dir / "tree" / "inner.txt")) << app_.Dump();
}

TEST_F(ShellTransferStartTest, FilesAndDirectoriesSelectedSendOnlyTheFilesWithoutAQuestion) {
  const int tree = LocalDir("tree");
  ASSERT_GE(tree, 0);
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_DIRS) + R"(,"items":[)" +
                                   std::to_string(tree) + "]}")));
  // Index 0 is expected to be top.txt. The directory stays selected in its own list, so both kinds
  // are selected when Send is pressed.
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_FILES) + R"(,"items":[0]})")));
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_SEND)));
  ASSERT_TRUE(app_.WaitIdle(30000)) << app_.Dump();
  EXPECT_TRUE(std::filesystem::exists(server_->upload_host_dir / "top.txt")) << app_.Dump();
  // The whole directory must be absent, not just its file: creating an empty tree on the server
  // would fail here as well.
  EXPECT_FALSE(std::filesystem::exists(server_->upload_host_dir / "tree")) << app_.Dump();
}

// No to the receive question: idle again, nothing logged, nothing fetched.
TEST_F(ShellTransferStartTest, NoToTheReceiveQuestionLeavesTheProgramIdle) {
  // SetUp has already connected and listed by now, so the new directory is not in the remote pane.
  // Disconnecting and connecting again brings a fresh listing that has it.
  std::filesystem::create_directories(server_->upload_host_dir / "rdir");
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_DISCONNECT)));
  ASSERT_TRUE(app_.Connect("127.0.0.1", server_->port, server_->user, server_->password)) << app_.Dump();
  auto dirs = app_.Control(dialog_, IDC_REMOTE_DIRS);
  // The selection below uses index 0, which needs at least one entry.
  ASSERT_GT(dirs->Get("items")->array.size(), 0u) << app_.State();
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_DIRS) + R"(,"items":[0]})")));
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_RECEIVE)));
  const unsigned box = app_.WaitForModal("MessageBox");
  ASSERT_NE(box, 0u) << app_.Dump();
  EXPECT_EQ(MessageText(box), "Receive the directory and its contents?");
  // Marked while the box is still open, so that only lines logged after the answer count.
  const std::size_t mark = app_.LogLines().size();
  ASSERT_TRUE(App::Ok(app_.Command(std::to_string(box), 7)));  // No
  ASSERT_TRUE(app_.WaitIdle()) << app_.Dump();
  EXPECT_TRUE(app_.LogSince(mark).empty()) << app_.Dump();
  // Not left busy: a re-list starts instead of the busy message.
  const std::size_t mark2 = app_.LogLines().size();
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_PATTERN) + R"(,"vk":13})")));
  ASSERT_TRUE(app_.WaitIdle()) << app_.Dump();
  const auto lines = app_.LogSince(mark2);
  EXPECT_EQ(shellapp::CountContaining(lines, "Currently busy"), 0) << app_.Dump();
  // The absence of the busy message alone would also hold if the key did nothing; one PWD proves
  // that a listing really ran.
  EXPECT_EQ(shellapp::Count(lines, "PWD"), 1) << app_.Dump();
}

}  // namespace
