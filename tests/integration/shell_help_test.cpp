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
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"menu_item","window":"main_window","command":1510})")));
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

}  // namespace
