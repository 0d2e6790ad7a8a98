// The checked reading of an automation request's fields: each read notes the
// first problem (missing, of the wrong type) and gives a neutral value, so a
// request is checked completely before anything is done.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/json.h"

namespace ui::automation {

struct Fields {
  const json::Value& v;
  std::string error;  // the first problem found; empty while none

  const json::Value* Need(std::string_view key);
  // An integer; fallback when the field is absent, else absence is an error.
  int Int(std::string_view key, std::optional<int> fallback = std::nullopt);
  std::string Str(std::string_view key);
  std::vector<int> Ints(std::string_view key);
  // The window: a handle, or "main_window", "main_dialog", "active". Only the
  // form is checked here; it is looked up on the user-interface thread.
  std::string Window();
  // Notes a problem of the request's own rules, unless one is noted already.
  void Fail(std::string text);
};

}  // namespace ui::automation
