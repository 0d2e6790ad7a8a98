// The script reader: the keyword table and argument counts, bounded lines,
// tokens (quoted or plain) and one command per call.
#include "script/script_reader.h"

#include <array>

#include "platform/text/encoding.h"

namespace {

constexpr std::array<std::string_view, 9> kKeywords = {
    "GET", "PUT", "CONNECT", "DISCONNECT", "CD", "LCD", "QUIT", "RASDIAL", "RASHANGUP"};
// No count may exceed 3, the size of ScriptLine::args.
constexpr std::array<int, 9> kArgumentCounts = {2, 2, 3, 0, 1, 1, 0, 3, 0};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view ScriptKeyword(int command) {
  return command >= 0 && command < static_cast<int>(kKeywords.size()) ? kKeywords[command] : std::string_view();
}

int ScriptArgumentCount(int command) {
  return command >= 0 && command < static_cast<int>(kArgumentCounts.size()) ? kArgumentCounts[command] : 0;
}

bool ScriptReader::Fill() {
  if (eof_) return false;
  const long got = source_ ? source_(buffer_, sizeof(buffer_)) : 0;
  // A read error (negative) ends the script just like the end of the file, and the source is not
  // called again after either.
  if (got <= 0) {
    eof_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

std::optional<std::string> ScriptReader::NextLine(bool* too_long) {
  *too_long = false;
  std::string line;
  bool any = false, cut = false;
  std::size_t length = 0;
  for (;;) {
    if (begin_ == end_ && !Fill()) break;
    const char c = buffer_[begin_++];
    // Set before the line feed test, so an empty line yields an empty string while nullopt is left
    // for the end of the file.
    any = true;
    if (c == '\n') break;
    ++length;
    // Bytes after a NUL are dropped but still counted, so a 300-byte line with a NUL at byte 10 is
    // too long.
    if (c == '\0') cut = true;
    if (!cut && length <= kScriptLineLimit) line += c;
  }
  if (!any) return std::nullopt;
  ++line_number_;
  if (length > kScriptLineLimit) {
    *too_long = true;
    return std::string();
  }
  return line;
}

std::optional<std::string> NextToken(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && IsBlank(rest[i])) ++i;
  // A semicolon starts a comment only where an argument would begin: "a;b" stays one word.
  if (i == rest.size() || rest[i] == ';') {
    rest = std::string_view();
    return std::nullopt;
  }
  std::size_t start = i, end;
  // A pair of quotes with nothing between gives an empty argument, which lets a line leave one out
  // and still give the next.
  if (rest[i] == '"') {
    start = ++i;
    end = rest.find('"', start);
    if (end == std::string_view::npos) {
      // Unclosed: to the end of the line, without the line's trailing CR.
      end = rest.size();
      while (end > start && (rest[end - 1] == '\r' || rest[end - 1] == '\n')) --end;
      std::string token(rest.substr(start, end - start));
      rest = std::string_view();
      return token;
    }
  } else {
    end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
  }
  std::string token(rest.substr(start, end - start));
  // Drops the blank or closing quote that ended the argument.
  rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
  return token;
}

int ReadScriptCommand(ScriptReader& reader, ScriptLine* line) {
  *line = ScriptLine();
  bool too_long = false;
  const std::optional<std::string> text = reader.NextLine(&too_long);
  if (!text) return SCRIPT_END;
  line->number = reader.line_number();
  if (too_long) return SCRIPT_TOO_LONG;
  std::string_view rest(*text);
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  if (i == rest.size() || rest[i] == ';' || rest[i] == '\r') return SCRIPT_NOTHING;
  std::size_t end = i;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  line->keyword = std::string(rest.substr(i, end - i));
  rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
  int command = SCRIPT_UNKNOWN;
  for (std::size_t k = 0; k < kKeywords.size(); ++k) {
    if (text::EqualsNoCase(line->keyword, kKeywords[k])) command = static_cast<int>(k);
  }
  if (command == SCRIPT_UNKNOWN) return SCRIPT_UNKNOWN;
  // Missing arguments are no error here and stay empty; surplus words are ignored, so "CD my dir"
  // passes only "my".
  for (int a = 0; a < ScriptArgumentCount(command); ++a) {
    std::optional<std::string> token = NextToken(rest);
    if (!token) break;
    line->args[a] = std::move(*token);
    line->arg_count = a + 1;
  }
  return command;
}
