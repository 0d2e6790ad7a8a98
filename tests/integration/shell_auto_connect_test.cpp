// Auto Connect: with the option on, the main dialog's creation issues Connect,
// which opens the connection dialog; with it off nothing opens. A script named
// on the command line wins over the option.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;

TEST(ShellAutoConnectTest, TheOptionOpensTheConnectionDialogAtStart) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "AutoStart 1" : "AutoStart 0");
    App app;
    {
      std::ofstream reg(app.RegistryFile());
      reg << "Windows Registry Editor Version 5.00\n\n"
          << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
          << "\"AutoStart\"=dword:0000000" << (on ? 1 : 0) << "\n";
    }
    ASSERT_TRUE(app.Start()) << app.Dump();
    ASSERT_TRUE(app.WaitForLog("Corvane version")) << app.Dump();
    const unsigned host = app.WaitForModal("DLG_HOST", on ? 10000 : 1000);
    if (!on) {
      EXPECT_EQ(host, 0u);
      EXPECT_TRUE(app.WaitIdle());
      continue;
    }
    ASSERT_NE(host, 0u) << app.Dump();
    EXPECT_FALSE(app.Enabled(app.MainDialog(), IDC_CONNECT));  // disabled while the dialog is open
    ASSERT_TRUE(App::Ok(app.Command(std::to_string(host), ui::IDCANCEL)));  // Cancel
    ASSERT_TRUE(app.WaitIdle()) << app.Dump();
    EXPECT_TRUE(app.Enabled(app.MainDialog(), IDC_CONNECT));
    EXPECT_EQ(app.Close(), 0);
  }
}

TEST(ShellAutoConnectTest, AScriptOnTheCommandLineWinsOverTheOption) {
  App app;
  {
    std::ofstream reg(app.RegistryFile());
    reg << "Windows Registry Editor Version 5.00\n\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
        << "\"AutoStart\"=dword:00000001\n";
  }
  std::ofstream(app.Root() / "first.txt") << "LCD \\\n";
  ASSERT_TRUE(app.Start({"\\first.txt"})) << app.Dump();
  ASSERT_TRUE(app.WaitForLog("Script ended: 1 lines run, 0 failed")) << app.Dump();
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  // The option's Connect would have opened the connection dialog by now.
  EXPECT_EQ(app.WaitForModal("DLG_HOST", 1000), 0u) << app.Dump();
  EXPECT_TRUE(app.Enabled(app.MainDialog(), IDC_CONNECT));
  EXPECT_EQ(app.Close(), 0);
}

}  // namespace
