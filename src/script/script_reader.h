// Reading a script file: one command per line, a keyword and its arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Longest line of a script file in bytes, its line feed not counted.
constexpr std::size_t kScriptLineLimit = 255;

// The keyword table; the index is the command number.
enum ScriptCommand : int {
  SCRIPT_GET = 0,
  SCRIPT_PUT = 1,
  SCRIPT_CONNECT = 2,
  SCRIPT_DISCONNECT = 3,
  SCRIPT_CD = 4,
  SCRIPT_LCD = 5,
  SCRIPT_QUIT = 6,
  SCRIPT_RASDIAL = 7,
  SCRIPT_RASHANGUP = 8,
};
// Results of ReadScriptCommand besides the command numbers.
enum : int {
  SCRIPT_END = -1,        // end of the file
  SCRIPT_NOTHING = -2,    // blank line or comment
  SCRIPT_TOO_LONG = -3,   // a line over kScriptLineLimit bytes, skipped whole
  SCRIPT_UNKNOWN = -4,    // the first word is no keyword
};

// The keyword of a command number ("GET"), empty for any other number.
std::string_view ScriptKeyword(int command);
// How many arguments a command takes.
int ScriptArgumentCount(int command);

// One line as read: its number in the file (from 1), the first word as
// written, and the arguments (bytes, one byte to one character).
struct ScriptLine {
  unsigned number = 0;
  std::string keyword;
  std::string args[3];
  int arg_count = 0;  // arguments present, at most ScriptArgumentCount
};

// Hands out the file's bytes: up to size bytes into buffer, 0 at the end.
using ScriptByteSource = std::function<long(char* buffer, std::size_t size)>;

// Reads lines from a byte source, keeping the line count.
class ScriptReader {
 public:
  explicit ScriptReader(ScriptByteSource source) : source_(std::move(source)) {}
  // The next line without its line feed and with anything from a NUL on
  // dropped; nullopt at the end of the file. too_long is set for a line over
  // the limit (its bytes are all consumed and none is returned).
  std::optional<std::string> NextLine(bool* too_long);
  unsigned line_number() const { return line_number_; }

 private:
  bool Fill();
  ScriptByteSource source_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  unsigned line_number_ = 0;
};

// The next argument of rest: spaces, tabs, CR and LF skipped, then a quoted
// text (to the next double quote, or to the end) or a word. nullopt at the end
// of the line or at ";". rest is advanced past the argument.
std::optional<std::string> NextToken(std::string_view& rest);

// Reads and splits the next line. Returns the command number, or SCRIPT_END,
// SCRIPT_NOTHING, SCRIPT_TOO_LONG or SCRIPT_UNKNOWN; line is filled as far as
// read.
int ReadScriptCommand(ScriptReader& reader, ScriptLine* line);
