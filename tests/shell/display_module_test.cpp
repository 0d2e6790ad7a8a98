// The Qt display driver is a module the program loads only for a display: a
// headless run maps no Qt library, a run with a display maps the module, and a
// program without its module says so and runs headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "resources/ids.h"
#include "support/automation_client.h"

namespace {

namespace fs = std::filesystem;

std::string Maps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DisplayModuleTest, QtIsMappedOnlyWhenADisplayIsUsed) {
  if (!fs::exists(fs::path(CORVANE_BINARY).parent_path() / "corvane-qt.so"))
    GTEST_SKIP() << "built without the Qt display module";
  struct Case {
    const char* name;
    bool headless;
    bool moved_binary;  // a copy of the program in a folder without the module
    const char* driver;
    bool qt_mapped;
    const char* stderr_part;
  } cases[] = {
      {"--headless with a display named", true, false, "\"driver\":\"headless\"", false, ""},
      {"a display", false, false, "\"driver\":\"qt\"", true, ""},
      {"a display, no module", false, true, "\"driver\":\"headless\"", false,
       "corvane: no display module (corvane-qt.so) at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corvane_test::AutomationClient app;
    app.headless = c.headless;
    app.SetEnv("QT_QPA_PLATFORM", "offscreen");
    if (c.moved_binary) {
      const fs::path copy = app.Dir() / "bin" / "corvane";
      fs::create_directories(copy.parent_path());
      fs::copy_file(CORVANE_BINARY, copy);
      app.binary = copy.string();
    }
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitIdle());
    const std::string maps = Maps(app.Pid());
    ASSERT_NE(maps.find("corvane"), std::string::npos) << "maps not read";
    EXPECT_EQ(maps.find("libQt6") != std::string::npos, c.qt_mapped) << maps;
    EXPECT_EQ(maps.find("corvane-qt.so") != std::string::npos, c.qt_mapped);
    EXPECT_NE(app.State().find(c.driver), std::string::npos) << app.State();
    EXPECT_TRUE(corvane_test::AutomationClient::Ok(app.Command("main_dialog", IDC_CLOSE)));
    EXPECT_EQ(app.WaitExit(), 0) << app.Stderr();
    if (*c.stderr_part != '\0') {
      EXPECT_NE(app.Stderr().find(c.stderr_part), std::string::npos) << app.Stderr();
      EXPECT_NE(app.Stderr().find("; running headless"), std::string::npos) << app.Stderr();
    }
  }
}

}  // namespace
