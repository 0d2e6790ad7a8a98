// Splitting script lines: keywords, arguments, quotes, comments and the limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/script_reader.h"

namespace {

// A reader over bytes handed out a few at a time, so lines cross reads.
ScriptReader ReaderOf(std::string bytes) {
  // The bytes and the read position sit behind shared pointers because the returned reader
  // outlives this call, and copies of the callback then share one position.
  auto data = std::make_shared<std::string>(std::move(bytes));
  auto pos = std::make_shared<std::size_t>(0);
  return ScriptReader([data, pos](char* buffer, std::size_t size) -> long {
    // At most 7 bytes go out per call, so "GET a ;b" and its LF arrive in at least two pieces.
    // Once everything is handed out the minimum is 0, which the reader gets as the end of input.
    const std::size_t n = std::min<std::size_t>({size, 7, data->size() - *pos});
    std::memcpy(buffer, data->data() + *pos, n);
    *pos += n;
    return static_cast<long>(n);
  });
}

struct Read {
  int command;
  std::vector<std::string> args;
};

// Reads until SCRIPT_END, which is not recorded; SCRIPT_QUIT is an ordinary result here and does
// not stop the loop.
std::vector<Read> ReadAll(const std::string& file) {
  ScriptReader reader = ReaderOf(file);
  std::vector<Read> out;
  for (;;) {
    ScriptLine line;
    const int c = ReadScriptCommand(reader, &line);
    if (c == SCRIPT_END) break;
    Read r{c, {}};
    for (int i = 0; i < line.arg_count; ++i) r.args.push_back(line.args[i]);
    out.push_back(r);
  }
  return out;
}

struct Case {
  const char* name;
  std::string file;
  std::vector<Read> expected;
};

TEST(ScriptReaderTest, LinesSplitIntoCommandsAndArguments) {
  // 4 + 252 = 256 bytes come before " QUIT", one more than the 255 of the "CD " case below. A
  // reader that cut the line and read on would report QUIT as a command of its own.
  const std::string long_line = "GET " + std::string(252, 'x') + " QUIT\n";  // QUIT after byte 255
  // The NUL case passes its length, 16, because a string built from the literal alone would end at
  // the embedded NUL. The CONNECT line has a fourth word to show that only three arguments are
  // kept.
  const std::vector<Case> cases = {
      {"keywords in any case", "get a b\nPut c\ncOnNeCt h u p extra\n",
       {{SCRIPT_GET, {"a", "b"}}, {SCRIPT_PUT, {"c"}}, {SCRIPT_CONNECT, {"h", "u", "p"}}}},
      {"blank lines and comments", "\n   \t\n; GET x\n\r\n  ;x\n",
       {{SCRIPT_NOTHING, {}}, {SCRIPT_NOTHING, {}}, {SCRIPT_NOTHING, {}}, {SCRIPT_NOTHING, {}}, {SCRIPT_NOTHING, {}}}},
      {"a semicolon glued to the keyword is part of it", "QUIT;\n", {{SCRIPT_UNKNOWN, {}}}},
      {"unknown keyword", "FETCH a\n", {{SCRIPT_UNKNOWN, {}}}},
      {"quoted names keep spaces, quotes and semicolons inside", "GET \"my file.txt\" a\"b;c\n",
       {{SCRIPT_GET, {"my file.txt", "a\"b;c"}}}},
      {"a semicolon where an argument begins ends the line", "CD dir ;comment\nGET a ;b\n",
       {{SCRIPT_CD, {"dir"}}, {SCRIPT_GET, {"a"}}}},
      {"CR before LF is a separator", "LCD \\dir\r\nCD x\r\n", {{SCRIPT_LCD, {"\\dir"}}, {SCRIPT_CD, {"x"}}}},
      {"an unclosed quote runs to the end without CR or LF", "GET \"open name\r\nQUIT\n",
       {{SCRIPT_GET, {"open name"}}, {SCRIPT_QUIT, {}}}},
      {"a NUL ends the line", std::string("CD a\0b GET\nQUIT\n", 16), {{SCRIPT_CD, {"a"}}, {SCRIPT_QUIT, {}}}},
      {"the last line needs no LF", "LCD x\nQUIT", {{SCRIPT_LCD, {"x"}}, {SCRIPT_QUIT, {}}}},
      {"an over-long line is skipped whole", long_line + "CD next\n", {{SCRIPT_TOO_LONG, {}}, {SCRIPT_CD, {"next"}}}},
      {"255 bytes is still one line", "CD " + std::string(252, 'y') + "\n", {{SCRIPT_CD, {std::string(252, 'y')}}}},
      {"8-bit bytes are kept", "GET \xe9t\xe9\n", {{SCRIPT_GET, {"\xe9t\xe9"}}}},
      {"missing arguments stay missing", "RASDIAL\nGET\n", {{SCRIPT_RASDIAL, {}}, {SCRIPT_GET, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Read> got = ReadAll(c.file);
    // Keeps the loop below from indexing past the shorter vector. A failure leaves the whole test,
    // so later cases do not run.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].command, c.expected[i].command) << "line " << i + 1;
      EXPECT_EQ(got[i].args, c.expected[i].args) << "line " << i + 1;
    }
  }
}

TEST(ScriptReaderTest, LineNumbersCountEveryLine) {
  ScriptReader reader = ReaderOf("; one\n\n" + std::string(300, 'z') + "\nQUIT\n");
  ScriptLine line;
  std::vector<unsigned> numbers;
  while (ReadScriptCommand(reader, &line) != SCRIPT_END) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<unsigned>{1, 2, 3, 4}));
}

}  // namespace
