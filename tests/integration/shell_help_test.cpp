// The help program: the command bar's help adornment and menu "&Contents..."
// both open the contents page "Corvane.htc", through the desktop's opener
// (replaced here by a script that notes what it was asked to open).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "resources/ids.h"
#include "shell_app.h"

namespace {

using shellapp::App;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitForLines(const std::filesystem::path& file, int lines) {
  for (int i = 0; i < 500; ++i) {
    const std::string text = ReadAll(file);
    if (std::count(text.begin(), text.end(), '\n') >= lines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ShellHelpTest, HelpAdornmentAndContentsMenuOpenTheContentsPage) {
  App app;
  const auto bin = app.Dir() / "bin";
  const auto opened = app.Dir() / "opened.txt";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  app.SetEnv("PATH", bin.string() + ":" + std::getenv("PATH"));
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const std::size_t mark = app.LogLines().size();

  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"adornment","window":"main_window","which":"help"})")));
  ASSERT_TRUE(WaitForLines(opened, 1)) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"menu_item","window":"main_window","command":)" + std::to_string(CMD_MENU_CONTENTS) + R"(})")));
  ASSERT_TRUE(WaitForLines(opened, 2)) << app.Dump();

  std::istringstream lines(ReadAll(opened));
  std::string line;
  int pages = 0;
  while (std::getline(lines, line)) {
    EXPECT_NE(line.find("Corvane.htc"), std::string::npos) << line;
    ++pages;
  }
  EXPECT_EQ(pages, 2);
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_TRUE(app.LogSince(mark).empty()) << app.Dump();
}

// The row of a local file, -1 when it is not listed.
int LocalRow(App& app, const std::string& name) {
  const auto list = app.Control(app.MainDialog(), IDC_LOCAL_FILES);
  const ui::json::Value* rows = list ? list->Get("rows") : nullptr;
  for (std::size_t r = 0; rows != nullptr && r < rows->array.size(); ++r) {
    if (!rows->array[r].array.empty() && rows->array[r].array[0].text == name) return static_cast<int>(r);
  }
  return -1;
}

// Help and the default viewer go through the desktop's opener: when it is not
// installed or fails, the log says what to install and the warning sounds.
TEST(ShellHelpTest, AMissingOrFailingOpenerIsLoggedWithWhatToInstall) {
  struct Case {
    const char* opener;  // the stand-in's script, none when empty
    bool help;           // the help adornment, else local View of notes.txt
    const char* line;
  } cases[] = {
      {"", false, "Cannot view \\notes.txt: xdg-open was not found; install xdg-utils"},
      {"", true, "Cannot open the help page Corvane.htc: xdg-open was not found; install xdg-utils"},
      {"exit 3", true, "Cannot open the help page Corvane.htc: xdg-open failed (status 3); install xdg-utils and a web browser"},
      {"exit 4", false, "Cannot view \\notes.txt: xdg-open failed (status 4); install xdg-utils and a program that shows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    App app;
    const auto bin = app.Dir() / "bin";
    std::filesystem::create_directories(bin);
    if (*c.opener != '\0') {
      std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
      ::chmod((bin / "xdg-open").c_str(), 0755);
    }
    // Only the stand-in's folder: no xdg-open of the machine's is found.
    app.SetEnv("PATH", bin.string());
    std::ofstream(app.Root() / "notes.txt") << "text";
    ASSERT_TRUE(app.StartWith()) << app.Dump();
    if (c.help) {
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"adornment","window":"main_window","which":"help"})")));
    } else {
      const int row = LocalRow(app, "notes.txt");
      ASSERT_GE(row, 0) << app.Dump();
      ASSERT_TRUE(App::Ok(app.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_FILES) + R"(,"items":[)" +
                                      std::to_string(row) + "]}")));
      ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_LOCAL_VIEW)));
    }
    EXPECT_TRUE(app.WaitForLog(c.line)) << app.Dump();
    EXPECT_TRUE(app.WaitForEvent(R"("kind":"exclamation")")) << app.Dump();
  }
}

}  // namespace
