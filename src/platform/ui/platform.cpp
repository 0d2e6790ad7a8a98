// The log echo, prompt availability and well-known window names.
#include "platform/ui/platform.h"

#include "platform/ui/automation.h"
#include "platform/ui/driver.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/log_file.h"

namespace ui {
namespace detail {

void NotifyWindowEvent(const char* op, Hwnd w) { automation::WindowEvent(op, w); }

}  // namespace detail

using namespace detail;

// The file gets the line first, before the driver and the automation channel. The kernel lock is
// not taken here.
void EmitLogLine(std::wstring_view text) {
  WriteLogFileLine(text);
  CurrentDriver().LogLine(text);
  automation::LogEvent(text);
}

void SetEchoControl(int control_id) {
  std::lock_guard lock(K().mutex);
  K().echo_control = control_id;
}

bool CanPrompt() { return automation::Active() || CurrentDriver().CanAnswerPrompts(); }

void SetWellKnownWindow(std::string_view name, Hwnd window) {
  std::lock_guard lock(K().mutex);
  if (window == kNoWindow) {
    auto it = K().well_known.find(name);
    if (it != K().well_known.end()) K().well_known.erase(it);
    return;
  }
  K().well_known[std::string(name)] = window;
}

// A name set explicitly wins while its window exists. An entry whose window is gone counts as
// unset, so the two names below fall back to a search and others give kNoWindow.
Hwnd WellKnownWindow(std::string_view name) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  auto it = k.well_known.find(name);
  if (it != k.well_known.end() && Find(it->second) != nullptr) return it->second;
  if (name == "main_window") {
    // Unnamed: the first top-level window of a registered class.
    for (Hwnd h : k.top_level) {
      Window* w = Find(h);
      if (w != nullptr && w->kind == WindowKind::TopLevel) return h;
    }
  }
  if (name == "active") {
    // Searched from the newest modal back, passing over those already ended: if the last of three
    // has ended, the second is the active one.
    for (auto it = k.modals.rbegin(); it != k.modals.rend(); ++it) {
      if (!(*it)->ended) return (*it)->window;
    }
  }
  return kNoWindow;
}

}  // namespace ui
