// The automation channel's JSON reader and writer.
#include "platform/ui/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/encoding.h"

namespace ui::json {

// Reads JSON text into a tree of Value nodes and builds JSON text by appending. Reading is a
// recursive descent over one shared position: Parse creates a Reader, whose Document parses one
// value and requires that only blanks follow it. A failing step returns false, which unwinds to
// Parse, and the caller gets no value but the first error and its offset. On the writing side an
// Object gathers its members in body_, with keys and strings passed through Quote. Lookup by key
// is a linear scan that gives null for a missing key or a value that is not an object.
const Value* Value::Get(std::string_view key) const {
  if (type != Type::Object) return nullptr;
  for (const auto& [k, v] : object) {
    if (k == key) return &v;
  }
  return nullptr;
}

namespace {

// Each parsing step starts with pos_ on the first character of its construct and, on success,
// leaves it just past the last one. The text is only viewed, so it must outlive the Reader; the
// strings put into the values are copies.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool Document(Value& out) {
    Blank();
    if (!Parse(out, 0)) return false;
    Blank();
    if (pos_ != s_.size()) return Fail("text after the value");
    return true;
  }
  std::string error;

 private:
  bool Fail(const char* what) {
    // Keeps the first message, which is the one closest to the cause. The offset counts bytes from
    // the start of the input, not characters.
    if (error.empty()) error = std::string(what) + " at offset " + std::to_string(pos_);
    return false;
  }
  void Blank() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
  }
  bool Literal(std::string_view word) {
    // Compares only the length of the word, so "truex" matches here and is refused by the caller,
    // which finds the "x" where the value should have ended.
    if (s_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }
  bool Parse(Value& v, int depth) {
    // Bounds the recursion, and with it the stack that an input can use. The outermost value has
    // depth 0, so 33 nested arrays are accepted and the 34th is refused.
    if (depth > 32) return Fail("nesting too deep");
    if (pos_ >= s_.size()) return Fail("unexpected end");
    const char c = s_[pos_];
    if (c == '{') return ParseObject(v, depth);
    if (c == '[') return ParseArray(v, depth);
    if (c == '"') {
      v.type = Value::Type::String;
      return ParseString(v.text);
    }
    if (c == 't') {
      v.type = Value::Type::Bool;
      v.boolean = true;
      return Literal("true");
    }
    if (c == 'f') {
      v.type = Value::Type::Bool;
      return Literal("false");
    }
    // Sets no field, so a null keeps the type that a new Value starts with.
    if (c == 'n') return Literal("null");
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(v);
    return Fail("unexpected character");
  }
  bool ParseObject(Value& v, int depth) {
    v.type = Value::Type::Object;
    ++pos_;
    Blank();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      Blank();
      // Also reached after a comma, which is why a trailing comma as in {"a":1,} is refused.
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("expected a key");
      std::string key;
      if (!ParseString(key)) return false;
      Blank();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      Blank();
      Value item;
      if (!Parse(item, depth + 1)) return false;
      // Runs after the value has been parsed, so the reported offset lies behind the second value.
      // Keys are therefore unique in a parsed object, and Get has only one possible match.
      for (const auto& [k, existing] : v.object) {
        if (k == key) return Fail("duplicate key");
      }
      v.object.emplace_back(std::move(key), std::move(item));
      Blank();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or '}'");
    }
  }
  bool ParseArray(Value& v, int depth) {
    v.type = Value::Type::Array;
    ++pos_;
    Blank();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      Blank();
      Value item;
      // After a comma another value must follow: in [1,] the parser meets the bracket here and
      // fails.
      if (!Parse(item, depth + 1)) return false;
      v.array.push_back(std::move(item));
      Blank();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or ']'");
    }
  }
  // Encodes one code point in one to four bytes, six bits in each byte after the first. U+20AC
  // takes the three-byte branch and gives E2 82 AC. The caller has already combined or refused
  // surrogates.
  static void PutUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Reads exactly four digits, each shifting the earlier ones up by four bits: "00e9" gives 0xE9.
  // On failure the output may hold a partial value, and callers give up then.
  bool Hex4(unsigned& out) {
    if (pos_ + 4 > s_.size()) return Fail("short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      out <<= 4;
      if (h >= '0' && h <= '9') out |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') out |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') out |= static_cast<unsigned>(h - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }
  bool ParseString(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < s_.size()) {
      // Taken as unsigned so that bytes from 0x80 up do not look like control characters below;
      // they are copied to the output as they are.
      const unsigned char c = static_cast<unsigned char>(s_[pos_++]);
      if (c == '"') return true;
      if (c < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unterminated string.
      if (pos_ >= s_.size()) break;
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            unsigned low = 0;
            if (s_.substr(pos_, 2) != "\\u") return Fail("lone surrogate");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate");
            // Each half carries ten bits. For D83D DE00 the high half gives 0x3D << 10 = 0xF400
            // and the low half 0x200, which with 0x10000 makes U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("lone surrogate");
          }
          PutUtf8(out, cp);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }
  bool ParseNumber(Value& v) {
    const std::size_t start = pos_;
    bool integral = true;
    if (s_[pos_] == '-') ++pos_;
    auto digits = [&] {
      const std::size_t d = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ > d;
    };
    // A leading zero stands alone, so "01" ends after the 0 and the remaining 1 makes the caller
    // fail.
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return Fail("bad number");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      integral = false;
      if (!digits()) return Fail("bad number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      integral = false;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("bad number");
    }
    // strtod needs a terminated string, which a view into the input does not provide.
    const std::string text(s_.substr(start, pos_ - start));
    v.type = Value::Type::Number;
    v.number = std::strtod(text.c_str(), nullptr);
    // Marks numbers that can be converted to a 32-bit int without loss. The form counts as well as
    // the value: 1.0 and 1e3 are not integral, and neither is -2147483648, as the bound is
    // symmetric.
    v.integral = integral && std::fabs(v.number) <= 2147483647.0;
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

// The error text is written only on failure; on success it keeps what the caller had in it.
std::optional<Value> Parse(std::string_view input, std::string& error) {
  Reader r(input);
  Value v;
  if (!r.Document(v)) {
    error = r.error;
    return std::nullopt;
  }
  return v;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Quote(std::wstring_view wide) { return Quote(text::ToUtf8(wide)); }

// Writes the separator and the key, so it must run before each value is appended. An empty body
// means this is the first member and needs no comma. Repeated keys are not detected.
void Object::Key(std::string_view key) {
  if (!body_.empty()) body_ += ',';
  body_ += Quote(key);
  body_ += ':';
}
Object& Object::Add(std::string_view key, bool v) {
  Key(key);
  body_ += v ? "true" : "false";
  return *this;
}
Object& Object::Add(std::string_view key, int v) {
  Key(key);
  body_ += std::to_string(v);
  return *this;
}
Object& Object::Add(std::string_view key, long v) {
  Key(key);
  body_ += std::to_string(v);
  return *this;
}
Object& Object::Add(std::string_view key, unsigned v) {
  Key(key);
  body_ += std::to_string(v);
  return *this;
}
// Needed for string literals: without this overload a pointer would convert to bool in preference
// to a string_view, and the text would be written as true.
Object& Object::Add(std::string_view key, const char* v) { return Add(key, std::string_view(v)); }
Object& Object::Add(std::string_view key, std::string_view v) {
  Key(key);
  body_ += Quote(v);
  return *this;
}
Object& Object::Add(std::string_view key, std::wstring_view v) {
  Key(key);
  body_ += Quote(v);
  return *this;
}
// Appends the text unquoted, so it must already be one complete JSON value, such as the result of
// Array.
Object& Object::Raw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
  return *this;
}

// Joins elements that are already encoded; plain strings have to go through Quote first. An empty
// vector gives "[]".
std::string Array(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out + "]";
}

}  // namespace ui::json
