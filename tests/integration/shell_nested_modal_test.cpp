// Close, the close adornment, the OK adornment and Disconnect while a window
// opened from inside the connection dialog shows (the e-mail prompt of
// Anonymous Login, or the firewall dialog of Connect with Use Firewall): the
// Connect worker ends and the program answers; Close ends it with status 0.
#include <gtest/gtest.h>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;

// Runs eight cases, two kinds of inner window times four ways to end, through one test body. Each
// case presses Connect, waits for the connection dialog, opens the inner window from it and then
// sends the ending to the main window rather than to the modal one. After that the path splits:
// two endings must end the process, and the other two must leave it idle with Connect usable
// again.
enum class Inner { EmailPrompt, Firewall };
enum class Ending { MenuClose, CloseAdornment, OkAdornment, Disconnect };

// One row of the table at the end; name becomes the last part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct NestedCase {
  const char* name;
  Inner inner;
  Ending ending;
};

class ShellNestedModalTest : public ::testing::TestWithParam<NestedCase> {
 protected:
  // GoogleTest builds a new fixture for each case, so each one has its own App and nothing carries
  // over from an earlier ending.
  App app;
};

TEST_P(ShellNestedModalTest, EndsTheConnectAndTheProgramAnswers) {
  const NestedCase& c = GetParam();
  // No e-mail address stored: ticking Anonymous Login asks for one.
  ASSERT_TRUE(app.Start()) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_CONNECT)));
  const unsigned host = app.WaitForModal("DLG_HOST");
  ASSERT_NE(host, 0u) << app.Dump();
  // Requests take the window as a string: the main windows go by a fixed name, this dialog by its
  // handle in decimal.
  const std::string h = std::to_string(host);
  ASSERT_TRUE(App::Ok(app.Type(h, IDC_HOST_HOST, "127.0.0.9")));
  if (c.inner == Inner::EmailPrompt) {
    ASSERT_TRUE(App::Ok(app.Command(h, IDC_HOST_ANONYMOUS)));
    ASSERT_NE(app.WaitForModal("DLG_INPUT"), 0u) << app.Dump();
  } else {
    // The firewall dialog is awaited only after OK, unlike the e-mail prompt above, which the tick
    // alone brings up.
    ASSERT_TRUE(App::Ok(app.Command(h, IDC_HOST_USE_GATEWAY)));
    ASSERT_TRUE(App::Ok(app.Command(h, ui::IDOK)));
    ASSERT_NE(app.WaitForModal("DLG_GATEWAY"), 0u) << app.Dump();
  }

  switch (c.ending) {
    case Ending::MenuClose:
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(CMD_MENU_CLOSE) + R"(})")));
      break;
    case Ending::CloseAdornment:
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"adornment","window":"main_window","which":"close"})")));
      break;
    case Ending::OkAdornment:
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"adornment","window":"main_window","which":"ok"})")));
      break;
    case Ending::Disconnect:
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(IDC_DISCONNECT) + R"(})")));
      break;
  }
  // These two endings must end the process, so the checks below, which query a running program,
  // cannot follow them.
  if (c.ending == Ending::MenuClose || c.ending == Ending::CloseAdornment) {
    EXPECT_EQ(app.WaitExit(), 0) << app.Dump();
    return;
  }
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  // Zero means that no window is active as a modal one: the connection dialog underneath must be
  // gone too, not just the inner window on top.
  EXPECT_EQ(app.Active(), 0u) << app.Dump();
  const unsigned dialog = app.MainDialog();
  EXPECT_EQ(app.Title(app.MainWindow()), "Corvane");
  EXPECT_TRUE(app.Enabled(dialog, IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_OPTIONS));
  // The program goes on: Connect opens its dialog again, and Close ends it.
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_CONNECT)));
  const unsigned again = app.WaitForModal("DLG_HOST");
  ASSERT_NE(again, 0u) << app.Dump();
  // The second dialog is cancelled and the program left to become idle, so that Close meets no
  // Connect still under way.
  ASSERT_TRUE(App::Ok(app.Command(std::to_string(again), ui::IDCANCEL)));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_EQ(app.Close(), 0) << app.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ShellNestedModalTest,
    ::testing::Values(NestedCase{"PromptMenuClose", Inner::EmailPrompt, Ending::MenuClose},
                      NestedCase{"PromptCloseAdornment", Inner::EmailPrompt, Ending::CloseAdornment},
                      NestedCase{"PromptOkAdornment", Inner::EmailPrompt, Ending::OkAdornment},
                      NestedCase{"PromptDisconnect", Inner::EmailPrompt, Ending::Disconnect},
                      NestedCase{"FirewallMenuClose", Inner::Firewall, Ending::MenuClose},
                      NestedCase{"FirewallCloseAdornment", Inner::Firewall, Ending::CloseAdornment},
                      NestedCase{"FirewallOkAdornment", Inner::Firewall, Ending::OkAdornment},
                      NestedCase{"FirewallDisconnect", Inner::Firewall, Ending::Disconnect}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
