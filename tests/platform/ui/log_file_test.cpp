// The log file: appended lines behind a time stamp, a line feed kept inside its
// line, mode 0600 on creation, and what is not a regular file refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/ui/log_file.h"

namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvane-logfile-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ui::CloseLogFile();
    fs::remove_all(dir_);
  }
  std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  fs::path dir_;
};

TEST_F(LogFileTest, AppendsStampedLinesAndKeepsALineFeedInsideItsLine) {
  const fs::path file = dir_ / "c.log";
  std::ofstream(file) << "earlier run\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  ASSERT_TRUE(ui::OpenLogFile(file, error)) << error;
  ui::WriteLogFileLine(L"Connected to 127.0.0.1");
  ui::WriteLogFileLine(L"Timer has Expired\n");
  ui::WriteLogFileLine(L"Gr\u00fc\u00dfe");
  // Each line is on disk as soon as it is written.
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "earlier run");
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*))");
  const std::string expected[] = {"Connected to 127.0.0.1", "Timer has Expired\\n", "Gr\xc3\xbc\xc3\x9f" "e"};
  for (int i = 0; i < 3; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i + 1], m, stamped)) << lines[i + 1];
    EXPECT_EQ(m[1], expected[i]);
  }
  ui::CloseLogFile();
  ui::WriteLogFileLine(L"after close");
  EXPECT_EQ(Lines(file).size(), 4u);
}

TEST_F(LogFileTest, CreatesWithMode0600AndRefusesWhatIsNotARegularFile) {
  const mode_t old = ::umask(0);
  std::string error;
  ASSERT_TRUE(ui::OpenLogFile(dir_ / "new.log", error)) << error;
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "new.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder");
  struct Case {
    fs::path path;
    std::string reason;
  } cases[] = {
      {dir_ / "fifo", "not a regular file"},  // no reader: must not hang
      {dir_ / "folder", "not a regular file"},
      {dir_ / "missing" / "x.log", "No such file or directory"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(ui::OpenLogFile(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A refused file leaves the open one in use.
  EXPECT_TRUE(ui::LogFileOpen());
}

}  // namespace
