// The program's command line: the debug switch taken out, the rest the script.
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace {

TEST(CommandLineTest, AWholeWordDashDIsTakenOut) {
  struct Case {
    const wchar_t* line;
    const wchar_t* script;
    bool debug;
  };
  // The switch counts only as a word of its own, bounded by spaces or the ends of the line, and a
  // separating space goes with it: "my -d script.txt" becomes "my script.txt". Repeats are all
  // removed. In "\Scripts\-d" a backslash comes before it, so the path stays whole.
  const Case cases[] = {
      {L"", L"", false},
      {L"-d", L"", true},
      {L"nightly.txt -d", L"nightly.txt", true},
      {L"-d nightly.txt", L"nightly.txt", true},
      {L"my -d script.txt", L"my script.txt", true},
      {L"-d -d", L"", true},
      {L"a-d.txt", L"a-d.txt", false},
      {L"-dx.txt", L"-dx.txt", false},
      {L"my script.txt", L"my script.txt", false},
      {L"\\Scripts\\-d", L"\\Scripts\\-d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line \"" << std::string(c.line, c.line + wcslen(c.line)) << "\"");
    const ProgramCommandLine parts = SplitCommandLine(c.line);
    EXPECT_EQ(parts.script_name, c.script);
    EXPECT_EQ(parts.debug, c.debug);
  }
}

}  // namespace
