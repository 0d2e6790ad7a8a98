// The remote directory list's two commands, against pyftpdlib: a double click
// changes into the directory; a cancelled selection logs "Selection canceled."
// and runs the change of directory, which with nothing selected asks for a name.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"
#include "support/real_servers.h"

namespace {

using shellapp::App;
using shellapp::Count;

// Starts a real FTP server and the program for each test, logs in, and drives the remote directory
// list through automation requests. The setup makes the directory rdir on the server before it
// connects, so that the first listing already holds it. One test looks up its row, double-clicks
// it and reads the path shown; the other checks the log and the prompt.
class ShellRemoteDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // server and the dialog handle without checking them.
    ASSERT_TRUE(server_) << why;
    std::filesystem::create_directories(server_->upload_host_dir / "rdir");
    ASSERT_TRUE(app_.StartWith()) << app_.Dump();
    ASSERT_TRUE(app_.Connect("127.0.0.1", server_->port, server_->user, server_->password)) << app_.Dump();
    dialog_ = app_.MainDialog();
  }
  // Returns the row whose text is exactly this name, or -1 if there is none. A row may be an
  // object with a "text" member or a plain value; both forms are read.
  int RemoteDir(const std::string& name) {
    auto c = app_.Control(dialog_, IDC_REMOTE_DIRS);
    const auto& items = c->Get("items")->array;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ui::json::Value* t = items[i].type == ui::json::Value::Type::Object ? items[i].Get("text") : &items[i];
      if (t != nullptr && t->text == name) return static_cast<int>(i);
    }
    return -1;
  }
  // Declared before app_ and so destroyed after it: the program goes away while its server still
  // exists.
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
  unsigned dialog_ = 0;
};

TEST_F(ShellRemoteDirsTest, DoubleClickChangesIntoTheDirectory) {
  const int rdir = RemoteDir("rdir");
  ASSERT_GE(rdir, 0) << app_.State();
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"double_click","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_DIRS) + R"(,"item":)" +
                                   std::to_string(rdir) + "}")));
  ASSERT_TRUE(app_.WaitIdle(20000)) << app_.Dump();
  const std::string path = app_.Text(dialog_, IDC_REMOTE_PATH);
  EXPECT_NE(path.find("rdir"), std::string::npos) << path << "\n" << app_.Dump();
}

TEST_F(ShellRemoteDirsTest, CancelledSelectionLogsAndAsksForADirectory) {
  // The log length before the command, so that only lines added from here on are counted.
  const std::size_t mark = app_.LogLines().size();
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_REMOTE_DIRS, 3)));
  const unsigned prompt = app_.WaitForModal("DLG_INPUT");
  ASSERT_NE(prompt, 0u) << app_.Dump();
  EXPECT_EQ(Count(app_.LogSince(mark), "Selection canceled."), 1) << app_.Dump();
  ASSERT_TRUE(App::Ok(app_.Command(std::to_string(prompt), ui::IDCANCEL)));  // Cancel
  ASSERT_TRUE(app_.WaitIdle()) << app_.Dump();
}

}  // namespace
