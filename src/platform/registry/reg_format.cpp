#include "platform/registry/reg_format.h"

#include <cstdio>

#include "platform/text/encoding.h"

namespace registry::detail {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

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
  out += text::ToUtf8(escaped);
  out += '"';
}

// Reads a quoted text at line[pos] (which is the opening quote); pos moves past
// the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::wstring* out) {
  std::string raw;
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') {
      *out = text::FromUtf8(raw);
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
  return false;  // no closing quote
}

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

bool Reject(std::string* why, std::size_t line_no, const char* what) {
  if (why) *why = "line " + std::to_string(line_no) + ": " + what;
  return false;
}

}  // namespace

std::string Serialize(const Store& store) {
  std::string out(kHeader);
  out += "\n\n";
  for (const auto& key : store.keys) {
    out += '[';
    out += kRoot;
    out += '\\';
    out += text::ToUtf8(key.path);
    out += "]\n";
    for (const auto& v : key.values) {
      AppendQuoted(out, v.name);
      out += '=';
      if (v.type == Type::Dword) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(v.dword));
        out += hex;
      } else {
        AppendQuoted(out, v.text);
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

bool Parse(std::string_view bytes, Store* out, std::string* why) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  Store store;
  Key* current = nullptr;
  bool header_seen = false;
  std::size_t line_no = 0;
  while (!bytes.empty()) {
    const std::size_t nl = bytes.find('\n');
    std::string_view line = Trim(bytes.substr(0, nl));
    bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
    ++line_no;
    if (line.find('\0') != std::string_view::npos) return Reject(why, line_no, "NUL byte");
    if (!header_seen) {
      if (line != kHeader) return Reject(why, line_no, "not a registry file");
      header_seen = true;
      continue;
    }
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return Reject(why, line_no, "unterminated key");
      std::string_view name = line.substr(1, line.size() - 2);
      if (name.substr(0, kRoot.size()) != kRoot) return Reject(why, line_no, "key outside HKEY_LOCAL_MACHINE");
      name.remove_prefix(kRoot.size());
      if (!name.empty() && name.front() != '\\') return Reject(why, line_no, "key outside HKEY_LOCAL_MACHINE");
      const auto path = CanonicalKey(text::FromUtf8(name));
      if (!path || path->empty()) return Reject(why, line_no, "bad key name");
      current = &store.Create(*path);
      continue;
    }
    if (current == nullptr) return Reject(why, line_no, "value outside a key");
    Value value;
    std::size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (line.front() != '"' || !ReadQuoted(line, pos, &value.name)) {
      return Reject(why, line_no, "bad value name");
    }
    std::string_view rest = Trim(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return Reject(why, line_no, "missing \"=\"");
    rest = Trim(rest.substr(1));
    if (!rest.empty() && rest.front() == '"') {
      std::size_t p = 0;
      if (!ReadQuoted(rest, p, &value.text)) return Reject(why, line_no, "unterminated text");
      if (!Trim(rest.substr(p)).empty()) return Reject(why, line_no, "text after the value");
      value.type = Type::String;
    } else if (rest.substr(0, 6) == "dword:") {
      if (!ParseDword(rest.substr(6), &value.dword)) return Reject(why, line_no, "bad dword");
      value.type = Type::Dword;
    } else {
      return Reject(why, line_no, "unsupported value type");
    }
    SetValue(*current, value);
  }
  // An empty file holds no keys; anything else needs the header.
  *out = std::move(store);
  return true;
}

}  // namespace registry::detail
