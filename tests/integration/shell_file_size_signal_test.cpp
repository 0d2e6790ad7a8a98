// The program ignores the file size signal: a receive that meets a file size
// limit fails with a write error instead of ending the program.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "resources/ids.h"
#include "shell_app.h"

namespace {

TEST(FileSizeSignalTest, IsIgnoredByTheProgram) {
  shellapp::App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  std::ifstream status("/proc/" + std::to_string(app.Pid()) + "/status");
  std::string line;
  unsigned long long ignored = 0;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
  }
  EXPECT_TRUE(ignored & (1ull << (SIGXFSZ - 1))) << std::hex << ignored;
  EXPECT_EQ(app.Close(), 0);
}

}  // namespace
