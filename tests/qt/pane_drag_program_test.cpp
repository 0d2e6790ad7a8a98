// The program with the Qt display on the offscreen platform against pyftpdlib
// on loopback: drags between the panes given through the automation channel
// send and receive, as the transfer buttons do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/automation_client.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;
using corvane_test::AutomationClient;

// Runs the whole program against a local FTP server and judges each drag by the file it leaves on
// disk. The test puts one file on each side, starts the program, fills in the connection dialog,
// then drags once in each direction and waits for idle before looking. Read gives an empty string
// for a file that cannot be opened, so a transfer that did not happen fails the comparison.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(QtPaneDrag, DragsBetweenThePanesSendAndReceive) {
  std::string why;
  auto server = ftptest::StartPyftpdlib(&why);
  if (!server) GTEST_SKIP() << why;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program starts.
  std::ofstream(server->upload_host_dir / "down.txt") << "from the server";
  AutomationClient app;
  app.headless = false;
  app.SetEnv("QT_QPA_PLATFORM", "offscreen");
  std::ofstream(app.Root() / "up.txt") << "from the device";
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitIdle(20000));
  ASSERT_NE(app.State().find("\"driver\":\"qt\""), std::string::npos);

  ASSERT_TRUE(AutomationClient::Ok(app.Command("main_dialog", IDC_CONNECT)));
  ASSERT_TRUE(app.WaitIdle());
  const std::pair<int, std::string> fields[] = {{106, "127.0.0.1"},
                                                {108, server->user},
                                                {109, server->password},
                                                {116, std::to_string(server->port)}};
  // The connect command has opened a dialog, so the fields are addressed in the active window, not
  // in main_dialog.
  for (const auto& [id, value] : fields) ASSERT_TRUE(AutomationClient::Ok(app.Type("active", id, value)));
  ASSERT_TRUE(AutomationClient::Ok(app.Command("active", ui::IDOK)));
  ASSERT_TRUE(app.WaitIdle(30000));

  ASSERT_TRUE(AutomationClient::Ok(app.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_FILES) + R"(,"items":[0]})")));
  ASSERT_TRUE(AutomationClient::Ok(app.Request(R"({"op":"drag","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_FILES) + R"(,"to":)" + std::to_string(IDC_REMOTE_FILES) + R"(})")));
  ASSERT_TRUE(app.WaitIdle(30000));
  EXPECT_EQ(Read(server->upload_host_dir / "up.txt"), "from the device");

  // The server now holds both files. Item 0 has to be down.txt, which sorts before up.txt.
  ASSERT_TRUE(AutomationClient::Ok(app.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_FILES) + R"(,"items":[0]})")));
  ASSERT_TRUE(AutomationClient::Ok(app.Request(R"({"op":"drag","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_FILES) + R"(,"to":)" + std::to_string(IDC_LOCAL_FILES) + R"(})")));
  ASSERT_TRUE(app.WaitIdle(30000));
  EXPECT_EQ(Read(app.Root() / "down.txt"), "from the server");

  ASSERT_TRUE(AutomationClient::Ok(app.Command("main_dialog", IDC_CLOSE)));
  EXPECT_EQ(app.WaitExit(), 0);
}

}  // namespace
