// Reading and writing the main window's stored size and place.
#include "settings/window_placement.h"

#include <cstdint>
#include <vector>

#include "log/log.h"
#include "services/registry_keys.h"

namespace {

constexpr std::wstring_view kLeft = L"WindowLeft";
constexpr std::wstring_view kTop = L"WindowTop";
constexpr std::wstring_view kWidth = L"WindowWidth";
constexpr std::wstring_view kHeight = L"WindowHeight";
// As --screen takes them; a place further off than that is no screen's.
constexpr int kMaxSide = 8192;

bool Within(std::int32_t v, int low, int high) { return v >= low && v <= high; }

}  // namespace

WindowPlacement LoadWindowPlacement() {
  WindowPlacement p;
  std::vector<registry::Value> values;
  if (registry::KeyValues(kProgramKey, &values) != registry::ERROR_SUCCESS) return p;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  const bool has_left = TakeDwordValue(values, kProgramKey, kLeft, &left);
  const bool has_top = TakeDwordValue(values, kProgramKey, kTop, &top);
  if (has_left && has_top) {
    if (Within(left, -kMaxSide, kMaxSide) && Within(top, -kMaxSide, kMaxSide)) {
      p.has_position = true;
      p.left = left;
      p.top = top;
    } else {
      LogPrint(L"Stored window place %d, %d is off any screen; ignored", left, top);
    }
  }
  const bool has_width = TakeDwordValue(values, kProgramKey, kWidth, &width);
  const bool has_height = TakeDwordValue(values, kProgramKey, kHeight, &height);
  if (has_width && has_height) {
    if (Within(width, kTemplateScreenWidth, kMaxSide) && Within(height, kTemplateScreenHeight, kMaxSide)) {
      p.has_size = true;
      p.width = width;
      p.height = height;
    } else {
      LogPrint(L"Stored window size %d x %d is out of range (%d x %d to %d x %d); ignored", width, height,
               kTemplateScreenWidth, kTemplateScreenHeight, kMaxSide, kMaxSide);
    }
  }
  return p;
}

void SaveWindowPlacement(const ui::Rect& window) {
  const std::int32_t now[] = {window.left, window.top, window.Width(), window.Height()};
  const std::wstring_view names[] = {kLeft, kTop, kWidth, kHeight};
  std::vector<registry::Value> changed;
  for (int i = 0; i < 4; ++i) {
    registry::Value stored;
    const std::uint32_t value = static_cast<std::uint32_t>(now[i]);
    if (registry::QueryValue(kProgramKey, names[i], &stored) == registry::ERROR_SUCCESS &&
        stored.type == registry::Type::Dword && stored.dword == value) {
      continue;
    }
    registry::Value v;
    v.name = std::wstring(names[i]);
    v.type = registry::Type::Dword;
    v.dword = value;
    changed.push_back(std::move(v));
  }
  if (!changed.empty()) registry::SetValues(kProgramKey, changed);
}
