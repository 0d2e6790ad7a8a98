// Starting programs through recording stand-ins on PATH: help through the
// desktop opener, the default viewer on a device file, one argument and no
// shell for any other program.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/device_fs.h"
#include "platform/process/process.h"

namespace {

// Puts recording stand-ins for the desktop opener and a viewer first on PATH.
// Each writes its arguments, one a line, and what its standard input is.
class StartProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/corvane-process-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_directories(dir_ / "help");
    std::filesystem::create_directories(dir_ / "device" / "docs");
    for (const char* name : {"xdg-open", "probe-viewer"}) {
      const auto script = dir_ / "bin" / name;
      // The script writes to a .tmp name and renames it at the end, so a .out file that exists is
      // complete; Recorded relies on this.
      std::ofstream(script) << "#!/bin/sh\n"
                            << "out=\"" << (dir_ / name).string() << ".out\"\n"
                            << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                            << "readlink /proc/self/fd/0 >> \"$out.tmp\"\n"
                            << "mv \"$out.tmp\" \"$out\"\n";
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::ofstream(dir_ / "help" / "Corvane.htc.html") << "<html></html>";
    std::ofstream(dir_ / "device" / "docs" / "view me.txt") << "text";
    // Copied into a string before the setenv below, which may invalidate the pointer from getenv.
    old_path_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
    setenv("CORVANE_HELP_DIR", (dir_ / "help").c_str(), 1);
    files::SetRoot(dir_ / "device");
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("CORVANE_HELP_DIR");
    std::filesystem::remove_all(dir_);
  }
  // What the stand-in recorded, waiting for it to finish (it runs on its own).
  std::string Recorded(const char* name) {
    const auto out = dir_ / (std::string(name) + ".out");
    // Gives up after 5000 pauses of 2 ms, about 10 seconds; the stream then fails to open and the
    // result is an empty string.
    for (int i = 0; i < 5000 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
  std::string old_path_;
};

TEST_F(StartProgramTest, HelpOpensThePageWithTheDesktopOpener) {
  ASSERT_TRUE(process::StartProgram(L"PegHelp.exe", L"Corvane.htc"));
  EXPECT_EQ((dir_ / "help" / "Corvane.htc.html").string() + "\n/dev/null\n", Recorded("xdg-open"));
  // Pages that do not exist, or names that try to leave the help folder.
  EXPECT_FALSE(process::StartProgram(L"PegHelp.exe", L"Missing.htp"));
  // Read as paths, both names lead back to a page that exists, so a missing file cannot explain
  // the refusal.
  EXPECT_FALSE(process::StartProgram(L"peghelp.EXE", L"..\\help\\Corvane.htc"));
  EXPECT_FALSE(process::StartProgram(L"PegHelp.exe", L"../help/Corvane.htc"));
}

TEST_F(StartProgramTest, DefaultViewerOpensTheDeviceFile) {
  ASSERT_TRUE(process::StartProgram(L"pword.exe", L"\\docs\\view me.txt"));
  // The script prints one line per argument, so a name with a space on a single line was not
  // split.
  EXPECT_EQ((dir_ / "device" / "docs" / "view me.txt").string() + "\n/dev/null\n", Recorded("xdg-open"));
  EXPECT_FALSE(process::StartProgram(L"pword.exe", L"\\docs\\missing.txt"));
  EXPECT_FALSE(process::StartProgram(L"pword.exe", L"\\..\\..\\etc\\passwd"));
}

TEST_F(StartProgramTest, OtherProgramsGetOneArgumentAndNoShell) {
  ASSERT_TRUE(process::StartProgram(L"probe-viewer", L"\\docs\\view me.txt"));
  EXPECT_EQ((dir_ / "device" / "docs" / "view me.txt").string() + "\n/dev/null\n", Recorded("probe-viewer"));
  // Recorded returns as soon as the file exists, so without this the next call would read the
  // first run's output.
  std::filesystem::remove(dir_ / "probe-viewer.out");

  // Not a device file: passed exactly as given, shell characters and all.
  const std::wstring nasty = L"a b; touch " + std::wstring(dir_.wstring()) + L"/pwned $(id)";
  ASSERT_TRUE(process::StartProgram(L"probe-viewer", nasty));
  EXPECT_EQ("a b; touch " + dir_.string() + "/pwned $(id)\n/dev/null\n", Recorded("probe-viewer"));
  // Checked after Recorded, when the program has already run; a shell would have run the part
  // after the semicolon as a touch command.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));

  EXPECT_FALSE(process::StartProgram(L"no-such-program-here", L"x"));
  EXPECT_FALSE(process::StartProgram(L"", L"x"));
}

}  // namespace
