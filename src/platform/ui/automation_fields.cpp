// The checked reading of an automation request's fields.
#include "platform/ui/automation_fields.h"

namespace ui::automation {

// A null result means the problem is already noted, so callers only have to return their own
// neutral value.
const json::Value* Fields::Need(std::string_view key) {
  const json::Value* x = v.Get(key);
  if (x == nullptr) Fail("missing \"" + std::string(key) + "\"");
  return x;
}

// The fallback covers absence only: a field that is present with the wrong type is an error even
// when a default exists, so "code": "x" does not quietly become 0.
int Fields::Int(std::string_view key, std::optional<int> fallback) {
  const json::Value* x = v.Get(key);
  if (x == nullptr) {
    if (fallback) return *fallback;
    Fail("missing \"" + std::string(key) + "\"");
    return 0;
  }
  if (!x->IsInt()) {
    Fail("\"" + std::string(key) + "\" must be an integer");
    return 0;
  }
  return static_cast<int>(x->number);
}

std::string Fields::Str(std::string_view key) {
  const json::Value* x = Need(key);
  if (x == nullptr) return {};
  if (x->type != json::Value::Type::String) {
    Fail("\"" + std::string(key) + "\" must be a string");
    return {};
  }
  return x->text;
}

std::vector<int> Fields::Ints(std::string_view key) {
  std::vector<int> out;
  const json::Value* x = Need(key);
  if (x == nullptr) return out;
  if (x->type != json::Value::Type::Array) {
    Fail("\"" + std::string(key) + "\" must be an array of integers");
    return out;
  }
  for (const auto& i : x->array) {
    // One bad element discards those already gathered, so [1, "a"] gives an empty list and an
    // error, not a list holding 1.
    if (!i.IsInt()) {
      Fail("\"" + std::string(key) + "\" must be an array of integers");
      return {};
    }
    out.push_back(static_cast<int>(i.number));
  }
  return out;
}

std::string Fields::Window() {
  const json::Value* x = Need("window");
  if (x == nullptr) return {};
  // A handle travels as decimal text, 12 as "12", so that one string can carry either a handle or
  // a name.
  if (x->IsInt()) return std::to_string(static_cast<long>(x->number));
  if (x->type == json::Value::Type::String &&
      (x->text == "main_window" || x->text == "main_dialog" || x->text == "active")) {
    return x->text;
  }
  Fail("\"window\" must be a handle or \"main_window\", \"main_dialog\" or \"active\"");
  return {};
}

// Later reads go on after a failure, so the earliest problem is kept and the rest are dropped.
void Fields::Fail(std::string text) {
  if (error.empty()) error = std::move(text);
}

}  // namespace ui::automation
