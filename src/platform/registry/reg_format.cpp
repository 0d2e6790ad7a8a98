// The registry export format: the file's UTF-16 or UTF-8 text decoded and
// encoded, value lines parsed (unreadable lines kept as they were), the store
// written back with its line ends.
#include "platform/registry/reg_format.h"

#include <cstdint>
#include <cstdio>

#include "platform/text/encoding.h"

namespace registry::detail {
namespace {

// Written as the first line and required as the first line on reading, apart from blanks around
// it.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// Escaping line ends keeps each value on one line, which Parse relies on since it splits at
// newlines first. A text of a, backslash, b is written with two backslashes, and ReadQuoted undoes
// it.
void AppendQuoted(std::string& out, std::wstring_view text) {
  out += '"';
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': escaped += L"\\\\"; break;
      case L'"': escaped += L"\\\""; break;
      case L'\n': escaped += L"\\n"; break;
      case L'\r': escaped += L"\\r"; break;
      default: escaped += c;
    }
  }
  out += text::ToUtf8KeepingBytes(escaped);
  out += '"';
}

// Reads a quoted text at line[pos] (which is the opening quote); pos moves past
// the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::wstring* out) {
  // Bytes are gathered first and converted once at the closing quote, so a character of several
  // bytes is never converted in pieces. Scanning bytes is sound because quote and backslash never
  // occur inside a multi-byte UTF-8 character.
  std::string raw;
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') {
      *out = text::FromUtf8KeepingBytes(raw);
      return true;
    }
    if (c == '\\' && pos < line.size()) {
      const char e = line[pos++];
      switch (e) {
        case '\\': raw += '\\'; break;
        case '"': raw += '"'; break;
        case 'n': raw += '\n'; break;
        case 'r': raw += '\r'; break;
        default:
          // Unknown escapes are kept as written.
          raw += '\\';
          raw += e;
      }
      continue;
    }
    raw += c;
  }
  // out is untouched in this case, but pos has moved to the end of the line.
  return false;  // no closing quote
}

// Takes 1 to 8 hex digits and nothing else. Eight digits fill 32 bits exactly, so the shift never
// loses any. Example: "1f" gives 1, then 1 * 16 + 15 = 31.
bool ParseDword(std::string_view text, std::uint32_t* out) {
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  *out = v;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Returns false in every case, so a caller can write "return Reject(...)"; why may be null.
bool Reject(std::string* why, std::size_t line_no, const char* what) {
  if (why) *why = "line " + std::to_string(line_no) + ": " + what;
  return false;
}


// The file's bytes as UTF-8 text (a UTF-16 file converted, a UTF-8 mark
// removed); false for UTF-16 of odd length.
bool DecodeFile(std::string_view bytes, std::string* utf8, Encoding* encoding) {
  // UTF-16 is recognised by its byte order mark alone; without a mark the bytes are taken as
  // UTF-8.
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    const bool le = bytes[0] == '\xFF';
    *encoding = le ? Encoding::Utf16Le : Encoding::Utf16Be;
    bytes.remove_prefix(2);
    if (bytes.size() % 2 != 0) return false;
    std::wstring wide;
    wide.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      // Through unsigned char, as a negative char would spread its sign into the upper byte of the
      // unit.
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      const std::uint32_t unit = le ? (a | (b << 8)) : ((a << 8) | b);
      wide.push_back(static_cast<wchar_t>(unit));
    }
    // Surrogate pairs become one character.
    std::wstring joined;
    joined.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
      const auto hi = static_cast<std::uint32_t>(wide[i]);
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
      // partner is passed on as it is.
      if (hi >= 0xD800 && hi <= 0xDBFF && i + 1 < wide.size()) {
        const auto lo = static_cast<std::uint32_t>(wide[i + 1]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          joined.push_back(static_cast<wchar_t>(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00)));
          ++i;
          continue;
        }
      }
      joined.push_back(wide[i]);
    }
    *utf8 = text::ToUtf8(joined);
    return true;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    *encoding = Encoding::Utf8Bom;
    bytes.remove_prefix(3);
  } else {
    *encoding = Encoding::Utf8;
  }
  *utf8 = std::string(bytes);
  return true;
}

// The counterpart of DecodeFile: the mark is written back, so the next reading finds the same
// encoding.
std::string EncodeFile(const std::string& utf8, Encoding encoding) {
  if (encoding == Encoding::Utf8) return utf8;
  if (encoding == Encoding::Utf8Bom) return "\xEF\xBB\xBF" + utf8;
  const bool le = encoding == Encoding::Utf16Le;
  std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
  auto unit = [&](std::uint32_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += le ? lo : hi;
    out += le ? hi : lo;
  };
  for (wchar_t wc : text::FromUtf8(utf8)) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c >= 0x10000) {
      // Splits the character into two units: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
      // give D83D and lower ten bits 0x200 give DE00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

// A value line: a readable value, a named kept line or an unnamed kept line.
Entry ReadValueLine(std::string_view raw) {
  // The fallback result, filled in step by step: first an unnamed raw line, then a named one once
  // a name and "=" are found. Each early return hands back what is known so far. The line must not
  // be blank, since front() is called on it; Parse skips blank lines before.
  Entry kept;
  kept.raw = std::string(raw);
  kept.named = false;
  kept.value.type = Type::Other;
  const std::string_view line = Trim(raw);
  Value value;
  std::size_t pos = 0;
  if (line.front() == '@') {
    // The key's default value: the name stays empty, as it does for a quoted empty name.
    pos = 1;
  } else if (line.front() != '"' || !ReadQuoted(line, pos, &value.name)) {
    return kept;
  }
  std::string_view rest = Trim(line.substr(pos));
  if (rest.empty() || rest.front() != '=' || value.name.find(L'\0') != std::wstring::npos) return kept;
  rest = Trim(rest.substr(1));
  kept.named = true;
  kept.value.name = value.name;
  // The right side as written, so a "hex:" value still has its text although its type is Other.
  kept.value.text = text::FromUtf8KeepingBytes(rest);
  if (line.find('\0') != std::string_view::npos) return kept;
  if (!rest.empty() && rest.front() == '"') {
    std::size_t p = 0;
    // Anything but blanks after the closing quote makes this a kept line; reading it as a plain
    // string would drop the rest on the next save.
    if (!ReadQuoted(rest, p, &value.text) || !Trim(rest.substr(p)).empty()) return kept;
    value.type = Type::String;
  } else if (rest.substr(0, 6) == "dword:" && ParseDword(rest.substr(6), &value.dword)) {
    value.type = Type::Dword;
  } else {
    return kept;
  }
  // A readable value carries no raw text; Serialize writes it afresh from its name and data.
  return Entry{value, {}, true};
}

}  // namespace

std::string Serialize(const Store& store) {
  const char* nl = store.crlf ? "\r\n" : "\n";
  // Writes a kept line back, turning its inner newlines into the line end of the file.
  auto kept = [&](std::string& out, const std::string& raw) {
    // Continuation lines were joined with "\n".
    for (char c : raw) {
      if (c == '\n') {
        out += nl;
      } else {
        out += c;
      }
    }
    out += nl;
  };
  std::string out(kHeader);
  out += nl;
  out += nl;
  for (const auto& line : store.preamble) kept(out, line);
  // Parse drops blank lines and they are put back here and after each key, so repeated saves do
  // not pile them up.
  if (!store.preamble.empty()) out += nl;
  for (const auto& key : store.keys) {
    out += '[';
    out += kRoot;
    out += '\\';
    out += text::ToUtf8KeepingBytes(key.path);
    out += ']';
    out += nl;
    for (const auto& e : key.entries) {
      if (e.Kept()) {
        kept(out, e.raw);
        continue;
      }
      const Value& v = e.value;
      AppendQuoted(out, v.name);
      out += '=';
      if (v.type == Type::Dword) {
        // "dword:", eight digits and the terminator take 15 characters. The value 31 is written as
        // dword:0000001f.
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(v.dword));
        out += hex;
      } else {
        AppendQuoted(out, v.text);
      }
      out += nl;
    }
    out += nl;
  }
  return EncodeFile(out, store.encoding);
}

bool Parse(std::string_view file_bytes, Store* out, std::string* why) {
  Store store;
  std::string decoded;
  if (!DecodeFile(file_bytes, &decoded, &store.encoding)) return Reject(why, 1, "UTF-16 of odd length");
  std::string_view bytes = decoded;
  // Points into store and is set again at each key line, the one place here that creates keys.
  Key* current = nullptr;
  // Points into the entries of the current key. It stays valid because, while it is set, lines are
  // appended to that entry and no other entry is added.
  Entry* continued = nullptr;  // a kept line ending in "\", continued by the next
  bool header_seen = false;
  std::size_t line_no = 0;
  while (!bytes.empty()) {
    const std::size_t nl = bytes.find('\n');
    std::string_view raw = bytes.substr(0, nl);
    bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
    ++line_no;
    const bool cr = !raw.empty() && raw.back() == '\r';
    if (cr) raw.remove_suffix(1);
    const std::string_view line = Trim(raw);
    if (!header_seen) {
      // Nothing may come before the header, not even a blank line or a comment.
      if (line != kHeader) return Reject(why, line_no, "not a registry file");
      header_seen = true;
      // The header line alone decides the line end for the whole file, so mixed line ends become
      // uniform on saving.
      store.crlf = cr;
      continue;
    }
    // Tested before the kinds of line, since a continuation may look like a blank line, a comment
    // or a key. Example: a line ending in "hex:01,\" takes the next line with its indentation, and
    // goes on while lines end in a backslash.
    if (continued != nullptr) {
      continued->raw += '\n';
      continued->raw += raw;
      if (line.empty() || line.back() != '\\') continued = nullptr;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return Reject(why, line_no, "unterminated key");
      std::string_view name = line.substr(1, line.size() - 2);
      if (name.substr(0, kRoot.size()) != kRoot) return Reject(why, line_no, "key outside HKEY_LOCAL_MACHINE");
      name.remove_prefix(kRoot.size());
      // The character after the root must be a backslash, or "HKEY_LOCAL_MACHINE2" would pass as
      // well. The root alone leaves an empty path and is refused below as a bad key name.
      if (!name.empty() && name.front() != '\\') return Reject(why, line_no, "key outside HKEY_LOCAL_MACHINE");
      const auto path = CanonicalKey(text::FromUtf8KeepingBytes(name));
      if (!path || path->empty()) return Reject(why, line_no, "bad key name");
      current = &store.Create(*path);
      continue;
    }
    if (line.front() == ';') {
      // Comments are kept where they stand.
      if (current == nullptr) {
        store.preamble.emplace_back(raw);
      } else {
        // An unnamed entry in the key's own list, so the comment keeps its place among the values.
        current->entries.push_back(Entry{Value{L"", Type::Other, L"", 0}, std::string(raw), false});
      }
      continue;
    }
    if (current == nullptr) return Reject(why, line_no, "value outside a key");
    Entry entry = ReadValueLine(raw);
    // Worked out before the entry is moved from. Only kept lines can continue; a readable value is
    // complete on its line.
    const bool continues = entry.Kept() && line.back() == '\\';
    Entry& added = AddEntry(*current, std::move(entry));
    if (continues) continued = &added;
  }
  // An empty file holds no keys; anything else needs the header.
  *out = std::move(store);
  return true;
}

}  // namespace registry::detail
