// SIZE, MDTM and MLST for one remote file, and the parsing of their values.
#include "ftp/file_facts.h"

#include <ctime>
#include <cwctype>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"

namespace {

// Empty text is refused, so a missing value fails to parse instead of reading as zero.
bool AllDigits(std::wstring_view text) {
  if (text.empty()) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

std::wstring Lower(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

// The value of a 213 reply: what follows "213 ".
std::wstring_view ReplyValue() {
  // The view points into reply_text, so it must be parsed before another reply is read.
  std::wstring_view value(reply_text);
  // A bare "213" gives an empty value, which both parsers refuse.
  if (value.size() < 4) return {};
  value.remove_prefix(4);
  while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
  return value;
}

// On failure *count keeps its old value. The largest accepted text, nineteen nines, is below 2^64,
// while twenty digits could wrap.
bool ParseCount(std::wstring_view digits, std::uint64_t* count) {
  // 19 digits always fit.
  if (!AllDigits(digits) || digits.size() > 19) return false;
  std::uint64_t n = 0;
  for (wchar_t c : digits) n = n * 10 + static_cast<std::uint64_t>(c - L'0');
  *count = n;
  return true;
}

// Collects a reply's lines while it lives; a stop request that unwinds the
// worker mid-reply leaves no pointer to the gone vector behind.
class ReplyLinesKept {
 public:
  explicit ReplyLinesKept(std::vector<std::wstring>* lines) { reply_lines = lines; }
  // Sets null rather than the earlier pointer, so two of these must not be nested.
  ~ReplyLinesKept() { reply_lines = nullptr; }
  ReplyLinesKept(const ReplyLinesKept&) = delete;
  ReplyLinesKept& operator=(const ReplyLinesKept&) = delete;
};

}  // namespace

// "19700102000000.5" gives 86400: the fraction must be digits but is then dropped. *utc_seconds is
// written only on success.
bool ParseFactTime(std::wstring_view value, std::int64_t* utc_seconds) {
  const std::size_t dot = value.find(L'.');
  const std::wstring_view digits = value.substr(0, dot);
  if (digits.size() != 14 || !AllDigits(digits)) return false;
  if (dot != std::wstring_view::npos && !AllDigits(value.substr(dot + 1))) return false;
  auto number = [&](std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (digits[i] - L'0');
    return n;
  };
  std::tm utc{};
  // std::tm counts years from 1900 and months from 0, so "197001" becomes 70 and 0.
  utc.tm_year = number(0, 4) - 1900;
  utc.tm_mon = number(4, 2) - 1;
  utc.tm_mday = number(6, 2);
  utc.tm_hour = number(8, 2);
  utc.tm_min = number(10, 2);
  utc.tm_sec = number(12, 2);
  // The digits carry no sign, so only month and day can fall below their range, from "00". Second
  // 60 admits a leap second, which timegm carries into the next minute.
  if (utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
      utc.tm_min > 59 || utc.tm_sec > 60)
    return false;
  const std::time_t when = timegm(&utc);
  if (when == static_cast<std::time_t>(-1)) return false;
  *utc_seconds = static_cast<std::int64_t>(when);
  return true;
}

// For "Type=file;Size=12; a b.txt" the name is "a b.txt": only the first space separates, so later
// spaces stay in the name. Without a space both outputs are left untouched.
bool ParseFactsLine(std::wstring_view line, RemoteFacts* facts, std::wstring* name) {
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.remove_suffix(1);
  const std::size_t space = line.find(L' ');
  if (space == std::wstring_view::npos) return false;
  *facts = RemoteFacts{};
  *name = std::wstring(line.substr(space + 1));
  const std::wstring_view all = line.substr(0, space);
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find(L';', at);
    if (end == std::wstring_view::npos) end = all.size();
    const std::wstring_view fact = all.substr(at, end - at);
    // After a last fact without ";" this passes the end of the text, which ends the loop.
    at = end + 1;
    const std::size_t equals = fact.find(L'=');
    if (equals == std::wstring_view::npos) continue;
    const std::wstring key = Lower(fact.substr(0, equals));
    // A malformed size or time only leaves its has_ flag false; the other facts of the line still
    // count.
    const std::wstring_view value = fact.substr(equals + 1);
    if (key == L"type") facts->type = Lower(value);
    else if (key == L"size") facts->has_size = ParseCount(value, &facts->size);
    else if (key == L"modify") facts->has_modify = ParseFactTime(value, &facts->modify_utc);
  }
  return true;
}

namespace {

struct SizeAnswer {
  std::wstring name;
  std::uint64_t bytes = 0;
  unsigned long after_command = 0;  // ChangingCommandsSent() once it was answered
  bool known = false;
};
// Holds one answer only; each SIZE sent replaces or invalidates it.
SizeAnswer latest_size;

}  // namespace

bool DoSize(int skt, std::wstring_view name, std::uint64_t* bytes) {
  if (!server_features.size) return false;
  // Invalidated before sending, so a refused or interrupted SIZE leaves no older answer for
  // LatestSize to return.
  latest_size.known = false;
  SendCommandF(skt, L"SIZE %s", name);
  if (last_reply_code != 213 || !ParseCount(ReplyValue(), bytes)) return false;
  latest_size = SizeAnswer{std::wstring(name), *bytes, ChangingCommandsSent(), true};
  return true;
}

bool LatestSize(std::wstring_view name, std::uint64_t* bytes) {
  // If the counter stood at 7 when SIZE was answered, a later DELE makes it 8 and the answer no
  // longer matches.
  if (!latest_size.known || latest_size.after_command != ChangingCommandsSent() || latest_size.name != name)
    return false;
  *bytes = latest_size.bytes;
  return true;
}

bool DoMdtm(int skt, std::wstring_view name, std::int64_t* utc_seconds) {
  if (!server_features.mdtm) return false;
  SendCommandF(skt, L"MDTM %s", name);
  return last_reply_code == 213 && ParseFactTime(ReplyValue(), utc_seconds);
}

bool DoMlst(int skt, std::wstring_view name, RemoteFacts* facts) {
  if (!server_features.mlst) return false;
  std::vector<std::wstring> lines;
  {
    // The inner block detaches the vector as soon as the reply is in, before its lines are
    // examined.
    ReplyLinesKept kept(&lines);
    SendCommandF(skt, L"MLST %s", name);
  }
  if (last_reply_code != 250) return false;
  // The entry is the one line that begins with a space, between the first and
  // the last line.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] != L' ') continue;
    std::wstring entry_name;
    // The leading space must go first, or ParseFactsLine would split there and find no facts. The
    // entry's own name is discarded, as the caller already has one.
    return ParseFactsLine(std::wstring_view(lines[i]).substr(1), facts, &entry_name);
  }
  return false;
}
