// A small JSON reader and writer for the automation channel: one object a line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::json {

struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  bool integral = false;  // the number was written without fraction or exponent
  std::string text;       // UTF-8
  std::vector<Value> array;
  std::vector<std::pair<std::string, Value>> object;

  const Value* Get(std::string_view key) const;  // nullptr when missing or not an object
  bool IsInt() const { return type == Type::Number && integral; }
};

// Parses one JSON text (surrounding blanks allowed). nullopt with a reason on
// malformed input; nesting deeper than 32 levels is refused.
std::optional<Value> Parse(std::string_view input, std::string& error);

// Writers.
std::string Quote(std::string_view utf8);
std::string Quote(std::wstring_view wide);

// Builds an object's text in order: Object().Add("ok", true).Str().
class Object {
 public:
  Object& Add(std::string_view key, bool v);
  Object& Add(std::string_view key, int v);
  Object& Add(std::string_view key, long v);
  Object& Add(std::string_view key, unsigned v);
  Object& Add(std::string_view key, const char* v);
  Object& Add(std::string_view key, std::string_view v);
  Object& Add(std::string_view key, std::wstring_view v);
  Object& Add(std::string_view key, const std::wstring& v) { return Add(key, std::wstring_view(v)); }
  Object& Add(std::string_view key, const std::string& v) { return Add(key, std::string_view(v)); }
  Object& Raw(std::string_view key, std::string_view json);  // an already written value
  std::string Str() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

// Joins written values into an array text.
std::string Array(const std::vector<std::string>& values);

}  // namespace ui::json
